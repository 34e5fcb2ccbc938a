// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart shows, independent of how it is drawn: one panel per
// chosen quantity or column, in each panel one series per aggregated file and
// sample type (OUTSIDE, INSIDE; split further by multiplier when a file mixes
// multipliers), each a list of points over the constraint distance C_VALUE;
// the texts of the title and the axes, each with shorter forms for a narrow
// figure; and the notes that tell the reader what was left out and why.
// Nothing is left out silently: every skipped row and every skipped value
// gets a note.
#ifndef TAVIO_CHART_CHART_MODEL_H_
#define TAVIO_CHART_CHART_MODEL_H_

#include <optional>
#include <string>
#include <vector>

#include "chart/aggregated_table.h"
#include "chart/quantity.h"
#include "chart/run_record.h"

namespace tavio::chart {

// One constraint of one series in one panel. Each of the four values is
// empty when the file had INVALID there (or no valid run for the quantity);
// a single column has only its mean, the column's value.
struct ChartPoint {
  double x = 0.0;                     // C_VALUE
  std::optional<double> mean;         // Q-MEAN
  std::optional<double> half_width;   // Q-KON, the 95% interval half-width
  std::optional<double> min;          // Q-MIN
  std::optional<double> max;          // Q-MAX
  // Shown beside the point when present: PLT-MEAN (when asked for) and the
  // buffer radius of the run record (when the file's points use more than one).
  std::optional<double> plots_per_sample;
  std::optional<double> buffer_radius;
};

struct ChartSeries {
  // "OUTSIDE"; "OUTSIDE, multiplier 2" in a file of mixed multipliers;
  // with the file's label in front ("run A: OUTSIDE") when there is one, and
  // only the label ("run A") when every series has the same sample type.
  std::string name;
  std::vector<ChartPoint> points;  // ascending x
};

struct ChartPanel {
  Quantity quantity;
  std::vector<std::string> y_titles;  // the y axis title, the fullest form first
  std::vector<ChartSeries> series;    // only series with points

  bool has_points() const { return !series.empty(); }
};

struct Chart {
  std::string title;                  // empty for none
  std::vector<std::string> x_titles;  // the distance axis's title, the fullest form first
  std::vector<ChartPanel> panels;     // one per quantity, in the given order
  std::vector<std::string> notes;  // one sentence per kind of omission
};

// One aggregated file to draw.
struct ChartSource {
  std::string name;   // the file as the user named it, for the notes
  std::string label;  // put in front of its series names; empty for none
  AggregatedTable table;
  // The run record's constraints, in run order, and its distance unit;
  // empty without a record.
  RunRecord record;
};

struct ChartOptions {
  std::string title;                      // empty for none
  bool plots_per_sample = false;          // show PLT-MEAN beside every point
  std::optional<std::string> x_title = std::nullopt;  // replaces the distance axis's title
  std::vector<std::string> y_titles = {}; // one per quantity, replacing theirs; or none
};

// Builds the chart of the given quantities (one panel each, duplicates
// drawn once) from parsed aggregated files, their series in file order. The
// distance axis is "constraint distance" with the records' unit ("(m)" for
// metres); a unit that differs between the files is noted and not named.
// Rows with RUNS 0 and rows without constraint data are left out, INVALID
// values are left out of their point, and a quantity whose MIN lies above
// its MAX (no valid run of that quantity) is left out of that row; each with
// a note. The k-th row of a file takes its buffer radius from the record's
// k-th constraint when both name the same distance and sample type; a
// mismatch is noted and shows no radius. With several files, notes name the
// file of each row. Throws ChartError when no row is left to draw, when a
// file lacks a column of a quantity (naming the setting that writes it), and
// when y titles are given but not one per quantity.
Chart build_chart(const std::vector<ChartSource>& sources,
                  const std::vector<Quantity>& quantities, const ChartOptions& options);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_CHART_MODEL_H_
