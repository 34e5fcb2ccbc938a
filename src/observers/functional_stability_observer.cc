// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/functional_stability_observer.h"

#include "base/logging.h"
#include "observers/iteration_view.h"

namespace tavio {

namespace {

// The controller's result when the test did not run in a run (-1 read as an
// unsigned 16-bit number).
constexpr std::uint16_t kNoResult = 0xFFFF;

}  // namespace

FunctionalStabilityObserver::FunctionalStabilityObserver(const IterationView& view,
                                                         std::uint16_t maximum_order,
                                                         std::uint16_t percentage)
    : Observer(view, "FunctionalStabilityObserver", 0),
      maximum_order_(maximum_order),
      percentage_(percentage),
      order_counts_(maximum_order) {}

void FunctionalStabilityObserver::reset() { observations_ = 0; }

void FunctionalStabilityObserver::init() { order_counts_ = intlist(maximum_order_); }

void FunctionalStabilityObserver::observe(std::uint16_t run_index) {
  const auto order =
      static_cast<std::uint16_t>(view().getFunctionalStabilityResult());
  if (order == kNoResult) return;
  if (order >= 1 && order <= maximum_order_) {
    ++order_counts_[order - 1];
    ++observations_;
  } else {
    Logging::debug("FunctionalStabilityObserver::observe(", run_index,
                   ") order out of range!");
  }
}

void FunctionalStabilityObserver::report_columns(std::vector<AggregatedColumn>& columns) const {
  columns.push_back({"FS_PERC", percentage_});
  columns.push_back({"FS_OBS", observations_});
  for (int order = 1; order <= maximum_order_; ++order) {
    columns.push_back({"ORDER_" + std::to_string(order), order_counts_[order - 1]});
  }
}

}  // namespace tavio
