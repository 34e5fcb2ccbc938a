// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/run_settings.h"

#include <cmath>

#include "base/tavio_exception.h"

namespace tavio {

namespace {

void check_range(std::string_view name, long long value, long long lowest, long long highest) {
  if (value >= lowest && value <= highest) return;
  throw TavioException("RunSettings: invalid value for '", name, "'")
      .with_detail("'", name, "' is ", value, "; allowed are ", lowest, " to ", highest);
}

}  // namespace

void checkRunSettings(const RunSettings& settings) {
  const StatisticsOptions& statistics = settings.statistics;
  if (statistics.functional_stability) {
    check_range("maximum_order", statistics.maximum_order, 1, 5);
    check_range("percentage", statistics.percentage, 1, 100);
  }
  check_range("retrials", settings.sampler.retrials, 0, 2147483647);
  if (settings.threads) check_range("threads", *settings.threads, 1, kMaximumThreads);
  const double multiplier = settings.constraints.multiplier;
  if (!std::isfinite(multiplier) || multiplier < 0) {
    throw TavioException("RunSettings: invalid value for 'multiplier'")
        .with_detail("the multiplier must be a finite number, 0 or more");
  }
  for (const double distance : settings.constraints.distances) {
    if (!std::isfinite(distance) || distance < 0 || !std::isfinite(distance * multiplier)) {
      throw TavioException("RunSettings: invalid constraint distance")
          .with_detail("every distance, and every distance times the multiplier, must be a "
                       "finite number, 0 or more");
    }
  }
}

}  // namespace tavio
