// SPDX-License-Identifier: GPL-3.0-or-later
// MoranObserver summarises, per constraint, Moran's I of the residuals of
// every run that has one: the six summaries of I (MEAN, MIN, MAX, VAR, KON,
// SDE, as the ANOVA quantities have them) and the share of those runs whose
// one-sided test finds positive autocorrelation at the 5% level (p < 0.05).
// So the aggregated file shows at which constraint distance the residuals'
// autocorrelation fades. Its column group comes last in the aggregated
// file: MI-MEAN, MI-MIN, MI-MAX, MI-VAR, MI-KON, MI-SDE, MI-P05.
//
// Like the ANOVA observer it is collecting until calc_stats and summarised
// after it; reset followed by init starts the next constraint.
#ifndef TAVIO_OBSERVERS_MORAN_OBSERVER_H_
#define TAVIO_OBSERVERS_MORAN_OBSERVER_H_

#include <cstdint>
#include <ostream>

#include "containers/floatlist.h"
#include "observers/observer.h"

namespace tavio {

class MoranObserver : public Observer {
 public:
  // `iterations` is the configured number of runs per constraint. Starts
  // collecting.
  MoranObserver(const IterationView& view, std::uint16_t iterations);

  void reset() override;
  // A list with an unset entry per run; no run counted.
  void init() override;
  // Stores the current run's I at entry `run_index` when the run has a
  // statistic; stores nothing for a run without one, an index beyond the
  // runs, or once summarised (the last two with a DEBUG line).
  void observe(std::uint16_t run_index) override;
  // Replaces the list by the six summaries of I; a second call before reset
  // only logs.
  void calc_stats() override;
  // MI-MEAN to MI-SDE, then MI-P05: the share of the runs with a statistic
  // whose one-sided p is below 0.05 (INVALID without such runs).
  void report_columns(std::vector<AggregatedColumn>& columns) const override;

  // The runs of the constraint with a statistic, and those of them with
  // p < 0.05.
  int testedRuns() const { return tested_runs_; }
  int significantRuns() const { return significant_runs_; }

 private:
  std::uint16_t configured_runs_;
  floatlist values_;
  int tested_runs_ = 0;
  int significant_runs_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_MORAN_OBSERVER_H_
