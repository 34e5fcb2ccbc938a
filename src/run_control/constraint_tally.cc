// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/constraint_tally.h"

#include <string>

#include "base/logging.h"
#include "base/number_text.h"
#include "sampling/sampler.h"

namespace tavio {

namespace {

std::string general(double value) {
  std::string text;
  append_general(text, value);
  return text;
}

const char* sample_type_name(SampleType sample_type) { return sample_type == INSIDE ? "INSIDE" : "OUTSIDE"; }

}  // namespace

ConstraintTally::ConstraintTally(std::uint16_t number, const DistanceConstraint& constraint,
                                 std::uint16_t iterations, const std::optional<BufferChoice>& buffer)
    : number_(number), start_(std::chrono::steady_clock::now()) {
  record_.number = number;
  record_.distance = constraint.getDistance();
  record_.multiplier = constraint.getMultiplier();
  record_.sample_type = constraint.getSampleType();
  record_.buffer = buffer;
  record_.iterations = iterations;
  if (buffer && !buffer->on_required_side && !isUnset(buffer->radius)) {
    const bool inside = record_.sample_type == INSIDE;
    Logging::warning("Controller::run() constraint ", number_, " (", sample_type_name(record_.sample_type),
                     " ", general(record_.distance), "): no buffer radius lies at or ",
                     inside ? "above " : "below ", general(record_.distance),
                     "; the predictor of the nearest buffer, radius ", general(buffer->radius),
                     ", is used");
  }
}

void ConstraintTally::count(int selected_plots, bool skipped, bool has_anova) {
  const bool too_small = selected_plots < 2;
  if (too_small) ++fewer_than_two_plots_;
  if (skipped && too_small) ++record_.skipped_fewer_than_two_plots;
  if (skipped && !too_small) ++record_.skipped_zero_regressions;
  if (has_anova) ++record_.runs;
}

ConstraintRecord ConstraintTally::finish(const Sampler& sampler, bool statistics) {
  record_.trials = sampler.getTrials();
  record_.duplicate_rejections = sampler.getDuplicateRejections();
  record_.wall_time_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (statistics && record_.runs == 0) {
    std::string why;
    if (record_.iterations == 0) {
      why = "it has no iteration (Number_Of_Iterations is 0)";
    } else if (fewer_than_two_plots_ == record_.iterations) {
      why = "no sample held two plots, so no line was fitted";
    } else if (record_.skipped_zero_regressions == record_.iterations) {
      why = "every run was skipped as a zero regression (Report_Zero_Regressions is no)";
    } else {
      why = std::to_string(fewer_than_two_plots_) + " samples held fewer than two plots and " +
            std::to_string(record_.skipped_zero_regressions) +
            " runs were skipped as zero regressions";
    }
    Logging::warning("Controller::run() constraint ", number_, " (",
                     sample_type_name(record_.sample_type), " ", general(record_.distance),
                     ") ends with RUNS 0: ", why);
  }
  return record_;
}

}  // namespace tavio
