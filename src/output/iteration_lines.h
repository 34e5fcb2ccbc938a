// SPDX-License-Identifier: GPL-3.0-or-later
// IterationLines makes the lines that one reported iteration adds to the
// raw, Moran and scale files, from its iteration view, without touching a
// file. The result-file writer runs one itself; with several threads each
// constraint worker runs one of its own on its thread, so that the thread
// that owns the files only appends the bytes made, in configuration order.
// An instance keeps caches (the plot ids' table, the current constraint's
// text) and is used by one thread at a time.
#ifndef TAVIO_OUTPUT_ITERATION_LINES_H_
#define TAVIO_OUTPUT_ITERATION_LINES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/sample_type.h"
#include "output/plot_id_fields.h"
#include "settings/run_settings.h"

namespace tavio {

class DistanceConstraint;
class IterationView;

// The lines of one iteration or more, each ending in a line feed: the raw
// file's, the Moran file's (with Moran's I on) and the scale file's (with
// the scale of effect on), without the files' header lines.
struct MadeLines {
  std::string raw;
  std::string moran;
  std::string scale;
  // The scale file's header line for the radii of the scale lines, when
  // there are any.
  std::shared_ptr<const std::string> scale_header;

  void clear();
};

class IterationLines {
 public:
  // What decides the lines' columns.
  struct Options {
    SamplerOptions samples;
    bool statistics = true;
    bool moran = false;
    bool scale = false;
  };
  // The options of a run under `settings`.
  static Options optionsOf(const RunSettings& settings);

  explicit IterationLines(const Options& options) : options_(options) {}
  const Options& options() const { return options_; }

  // The raw file's header line.
  void appendRawHeader(std::string& line) const;

  // Appends to `lines` what iteration `iteration` (1-based), shown by
  // `view`, adds to the files; nothing with statistics off. Unavailable
  // values are written INVALID.
  void append(const IterationView& view, std::uint16_t iteration, MadeLines& lines);

  // Appends the five constraint columns of `constraint`, each followed by
  // ","; INVALID for each without a distance constraint.
  void appendConstraint(const DistanceConstraint* constraint, std::string& line);

 private:
  void append_sample_settings(std::uint16_t iteration, std::string& line) const;
  void append_regression(const IterationView& view, std::string& line) const;
  void append_anova(const IterationView& view, std::string& line) const;
  void append_selected_plots(const IterationView& view, std::string& line);
  void append_scale(const IterationView& view, std::uint16_t iteration, MadeLines& lines);

  const Options options_;
  // The constraint columns' text of the constraint they were last made for.
  struct ConstraintText {
    bool describes(const DistanceConstraint& other) const;
    void describe(const DistanceConstraint& other);

    const DistanceConstraint* constraint = nullptr;
    std::string name;
    SampleType sample_type = INSIDE;
    double distance = 0;
    double multiplier = 0;
    std::string text;
  };
  ConstraintText constraint_text_;
  PlotIdFields plot_id_fields_;
  // The scale file's header once made, and its number of radii.
  std::shared_ptr<const std::string> scale_header_;
  std::size_t scale_radii_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_ITERATION_LINES_H_
