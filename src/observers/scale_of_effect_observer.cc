// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/scale_of_effect_observer.h"

#include <optional>

#include "base/aggregated_columns.h"
#include "base/logging.h"
#include "base/number_text.h"
#include "base/unset.h"
#include "observers/iteration_view.h"
#include "statistics/scale_fit.h"

namespace tavio {

std::string radius_column(std::string_view prefix, double radius) {
  std::string name(prefix);
  append_general(name, radius);
  return name;
}

ScaleOfEffectObserver::ScaleOfEffectObserver(const IterationView &view,
                                             std::vector<double> radii)
    : Observer(view, "ScaleOfEffectObserver", 0), radii_(std::move(radii)) {
  init();
}

void ScaleOfEffectObserver::reset() { setStatisticsCalculated(false); }

void ScaleOfEffectObserver::init() {
  counts_.assign(radii_.size(), PerRadius{});
  samples_with_best_ = 0;
}

void ScaleOfEffectObserver::observe(std::uint16_t run_index) {
  if (statisticsCalculated()) {
    Logging::debug("ScaleOfEffectObserver::observe(", run_index,
                   ") statistics were already calculated!");
    return;
  }
  const ScaleOfEffect *scale = view().getScaleOfEffect();
  if (scale == nullptr || scale->fits.size() != counts_.size())
    return;
  for (std::size_t k = 0; k < counts_.size(); ++k) {
    const double r_square = scale->fits[k].r_square;
    if (isUnset(r_square))
      continue;
    counts_[k].r_square_sum += r_square;
    ++counts_[k].r_squares;
  }
  if (scale->best) {
    ++counts_[*scale->best].best;
    ++samples_with_best_;
  }
}

void ScaleOfEffectObserver::calc_stats() { setStatisticsCalculated(true); }

void ScaleOfEffectObserver::report_columns(
    std::vector<AggregatedColumn> &columns) const {
  for (std::size_t k = 0; k < radii_.size(); ++k) {
    const PerRadius &radius = counts_[k];
    std::optional<double> best_share;
    if (samples_with_best_ != 0) {
      best_share = static_cast<double>(radius.best) / samples_with_best_;
    }
    std::optional<double> mean_r_square;
    if (radius.r_squares != 0)
      mean_r_square = radius.r_square_sum / radius.r_squares;
    columns.push_back(
        {radius_column(aggregated_columns::kScaleBestPrefix, radii_[k]),
         best_share});
    columns.push_back(
        {radius_column(aggregated_columns::kScaleRSquarePrefix, radii_[k]),
         mean_r_square});
  }
}

} // namespace tavio
