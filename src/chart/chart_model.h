// What the chart shows, independent of how it is drawn: one panel per
// chosen quantity, in each panel one series per sample type (OUTSIDE,
// INSIDE; split further by multiplier when the file mixes multipliers),
// each a list of points over the constraint distance C_VALUE, plus the
// notes that tell the reader what was left out and why. Nothing is left
// out silently: every skipped row and every skipped value gets a note.
#ifndef TAVIO_CHART_CHART_MODEL_H_
#define TAVIO_CHART_CHART_MODEL_H_

#include <optional>
#include <string>
#include <vector>

#include "chart/aggregated_table.h"
#include "chart/quantity.h"

namespace tavio::chart {

// One constraint of one series in one panel. Each of the four values is
// empty when the file had INVALID there (or no valid run for the quantity).
struct ChartPoint {
  double x = 0.0;                     // C_VALUE
  std::optional<double> mean;         // Q-MEAN
  std::optional<double> half_width;   // Q-KON, the 95% interval half-width
  std::optional<double> min;          // Q-MIN
  std::optional<double> max;          // Q-MAX
};

struct ChartSeries {
  std::string name;  // "OUTSIDE", or "OUTSIDE, multiplier 2" in mixed files
  std::vector<ChartPoint> points;  // ascending x
};

struct ChartPanel {
  const Quantity* quantity = nullptr;
  std::vector<ChartSeries> series;  // only series with points

  bool has_points() const { return !series.empty(); }
};

struct Chart {
  std::string title;
  std::vector<ChartPanel> panels;  // one per quantity, in the given order
  std::vector<std::string> notes;  // one sentence per kind of omission
};

// Builds the chart of the given quantities (one panel each, duplicates
// drawn once) from a parsed aggregated file. Rows with RUNS 0 and rows
// without constraint data are left out, INVALID values are left out of
// their point, and a quantity whose MIN lies above its MAX (no valid run
// of that quantity) is left out of that row; each with a note. Throws
// ChartError when no row is left to draw.
Chart build_chart(const AggregatedTable& table,
                  const std::vector<const Quantity*>& quantities,
                  std::string title);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_CHART_MODEL_H_
