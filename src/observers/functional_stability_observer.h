// SPDX-License-Identifier: GPL-3.0-or-later
// FunctionalStabilityObserver counts, per constraint, how often the
// functional-stability test chose each polynomial order, and contributes the
// counts to the aggregated file as FS_PERC (the configured percentage of runs
// that draw the test), FS_OBS (the runs with a counted result) and ORDER_1 to
// ORDER_<maximum order>. reset followed by init starts the next constraint
// with zero counts.
#ifndef TAVIO_OBSERVERS_FUNCTIONAL_STABILITY_OBSERVER_H_
#define TAVIO_OBSERVERS_FUNCTIONAL_STABILITY_OBSERVER_H_

#include <cstdint>
#include <ostream>

#include "containers/intlist.h"
#include "observers/observer.h"

namespace tavio {

class FunctionalStabilityObserver : public Observer {
 public:
  // `maximum_order` is the highest order of the test, `percentage` the
  // configured share of runs that draw it. Starts with zero counts.
  FunctionalStabilityObserver(const IterationView& view, std::uint16_t maximum_order,
                              std::uint16_t percentage);

  // Sets the number of counted runs to 0.
  void reset() override;
  // Replaces the order counts by maximum-order zeros.
  void init() override;
  // Counts the controller's current test result: nothing when the test did
  // not run (-1); one more for orders 1 to maximum order; otherwise logs
  // "FunctionalStabilityObserver::observe(<i>) order out of range!".
  void observe(std::uint16_t run_index) override;
  // FS_PERC, FS_OBS and ORDER_1 to ORDER_<maximum order>.
  void report_columns(std::vector<AggregatedColumn>& columns) const override;

 private:
  std::uint16_t maximum_order_;
  std::uint16_t percentage_;
  // Entry k - 1 counts the runs whose test chose order k.
  intlist order_counts_;
  std::uint16_t observations_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_FUNCTIONAL_STABILITY_OBSERVER_H_
