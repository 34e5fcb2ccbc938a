// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/run_settings.h"

#include <cmath>

#include "base/tavio_exception.h"

namespace tavio {

namespace {

// Both bounds are allowed: with 1 to 100, a value of 100 passes and 101 throws. The parameters are
// long long, so the narrower integer settings widen without loss before they are compared.
void check_range(std::string_view name, long long value, long long lowest, long long highest) {
  if (value >= lowest && value <= highest) return;
  throw TavioException("RunSettings: invalid value for '", name, "'")
      .with_detail("'", name, "' is ", value, "; allowed are ", lowest, " to ", highest);
}

}  // namespace

void checkRunSettings(const RunSettings& settings) {
  const StatisticsOptions& statistics = settings.statistics;
  // With the test off, its order and percentage go unchecked, so a maximum_order of 0 passes.
  if (statistics.functional_stability) {
    check_range("maximum_order", statistics.maximum_order, 1, 5);
    check_range("percentage", statistics.percentage, 1, 100);
  }
  // The upper bound is the largest 32-bit int, so for such an int only a negative count fails.
  check_range("retrials", settings.sampler.retrials, 0, 2147483647);
  if (settings.threads) check_range("threads", *settings.threads, 1, kMaximumThreads);
  const double multiplier = settings.constraints.multiplier;
  // NaN compares false with everything, so `multiplier < 0` alone would let it through.
  if (!std::isfinite(multiplier) || multiplier < 0) {
    throw TavioException("RunSettings: invalid value for 'multiplier'")
        .with_detail("the multiplier must be a finite number, 0 or more");
  }
  for (const double distance : settings.constraints.distances) {
    // Two finite factors can still overflow: 1e200 times 1e200 is infinite, hence the test of the
    // product. An empty list passes.
    if (!std::isfinite(distance) || distance < 0 || !std::isfinite(distance * multiplier)) {
      throw TavioException("RunSettings: invalid constraint distance")
          .with_detail("every distance, and every distance times the multiplier, must be a "
                       "finite number, 0 or more");
    }
  }
}

void checkScaleOfEffect(const RunSettings& settings, std::size_t radii) {
  if (!settings.statistics.scale_of_effect) return;
  // Tested before the radii count, so Plot-Plot data is reported as the wrong kind of data,
  // whatever `radii` is.
  if (settings.plot_set_type != PlotSetType::kPlotBuffer) {
    throw TavioException(
        "Configuration/ScaleOfEffect/Enable: the scale of effect needs Plot-Buffer data")
        .with_detail("the radii compared are the buffer radii of a Plot-Buffer predictor file; "
                     "this run reads Plot-Plot data");
  }
  if (radii < 2) {
    throw TavioException(
        "Configuration/ScaleOfEffect/Enable: the scale of effect needs two or more buffer radii")
        .with_detail("buffer radii in the predictor file: ", radii,
                     "; at least two are needed to compare");
  }
}

}  // namespace tavio
