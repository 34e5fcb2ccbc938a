// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/moran_observer.h"

#include "base/aggregated_columns.h"
#include "base/logging.h"
#include "observers/iteration_view.h"
#include "observers/summaries.h"
#include "statistics/moran.h"

namespace tavio {

namespace {

// The level of the one-sided test that MI-P05 counts.
constexpr double kSignificanceLevel = 0.05;

}  // namespace

MoranObserver::MoranObserver(const IterationView& view, std::uint16_t iterations)
    : Observer(view, "MoranObserver", iterations),
      configured_runs_(iterations),
      values_(iterations) {
  init();
}

void MoranObserver::reset() { setStatisticsCalculated(false); }

void MoranObserver::init() {
  setNumberOfRuns(configured_runs_);
  values_ = floatlist(configured_runs_);
  tested_runs_ = 0;
  significant_runs_ = 0;
}

void MoranObserver::observe(std::uint16_t run_index) {
  if (run_index >= getNumberOfRuns() || statisticsCalculated()) {
    Logging::debug("MoranObserver::observe(", run_index, ") run out of range!");
    return;
  }
  const MoranResult* result = view().getMoranResult();
  if (result == nullptr || !result->valid()) return;
  values_[run_index] = result->i;
  ++tested_runs_;
  if (result->p < kSignificanceLevel) ++significant_runs_;
}

void MoranObserver::calc_stats() {
  if (statisticsCalculated()) {
    Logging::debug("MoranObserver::calc_stats() statistics were already calculated!");
    return;
  }
  values_ = summary_of(values_);
  setStatisticsCalculated(true);
}

void MoranObserver::report_columns(std::vector<AggregatedColumn>& columns) const {
  append_summary_columns(columns, aggregated_columns::kMoranPrefix, values_);
  std::optional<double> share;
  if (tested_runs_ != 0) share = static_cast<double>(significant_runs_) / tested_runs_;
  columns.push_back({std::string(aggregated_columns::kMoranSignificantShare), share});
}

}  // namespace tavio
