// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/anova_observer.h"

#include <array>
#include <cmath>
#include <string_view>

#include "base/aggregated_columns.h"
#include "base/logging.h"
#include "base/unset.h"
#include "observers/iteration_view.h"
#include "observers/summaries.h"
#include "statistics/anova_data.h"

namespace tavio {

namespace {

namespace columns = aggregated_columns;

using Reader = double (*)(const AnovaData&);

// How each quantity of the column group is read, in the order of its prefixes.
constexpr std::array<Reader, columns::kQuantityPrefixes.size()> kQuantities{{
    [](const AnovaData& d) { return static_cast<double>(d.getNumberOfPlots()); },  // PLT
    [](const AnovaData& d) { return d.getSST(); },
    [](const AnovaData& d) { return d.getSSR(); },
    [](const AnovaData& d) { return d.getSSE(); },
    [](const AnovaData& d) { return d.getMSE(); },
    [](const AnovaData& d) { return d.getF(); },
    [](const AnovaData& d) { return d.getRSquare(); },  // RR
    [](const AnovaData& d) { return d.getR(); },
}};
constexpr std::size_t kPlotCount = 0;

// The value as stored: the value itself, or the list's unset marker for an
// unset or non-finite value.
double stored_value(double value) {
  return isUnset(value) || !std::isfinite(value) ? FloatListTexts::kInitial : value;
}

}  // namespace

AnovaObserver::AnovaObserver(const IterationView& view, std::uint16_t iterations)
    : Observer(view, "AnovaObserver", iterations), configured_runs_(iterations) {
  init();
}

void AnovaObserver::reset() { setStatisticsCalculated(false); }

void AnovaObserver::init() {
  setNumberOfRuns(configured_runs_);
  lists_.assign(kQuantities.size(), floatlist(configured_runs_));
}

void AnovaObserver::observe(std::uint16_t run_index) {
  const AnovaData* data = view().getAnovaData();
  if (data == nullptr || run_index >= getNumberOfRuns() || statisticsCalculated()) {
    Logging::debug("AnovaObserver::observe(", run_index,
                   ") no Anova Data found, or run out of range!");
    return;
  }
  for (std::size_t q = 0; q < kQuantities.size(); ++q) {
    lists_[q][run_index] = stored_value(kQuantities[q](*data));
  }
}

void AnovaObserver::calc_stats() {
  if (statisticsCalculated()) {
    Logging::debug("AnovaObserver::calc_stats() statistics were already calculated!");
    return;
  }
  setNumberOfRuns(static_cast<std::uint16_t>(lists_[kPlotCount].count_valid()));
  for (floatlist& list : lists_) list = summary_of(list);
  setStatisticsCalculated(true);
}

void AnovaObserver::report_columns(std::vector<AggregatedColumn>& columns) const {
  columns.push_back({std::string(columns::kRuns), getNumberOfRuns()});
  for (std::size_t q = 0; q < kQuantities.size(); ++q) {
    append_summary_columns(columns, columns::kQuantityPrefixes[q], lists_[q]);
  }
}

}  // namespace tavio
