// SPDX-License-Identifier: GPL-3.0-or-later
// AnovaObserver keeps the ANOVA results of every run of a constraint and
// reduces each of its eight quantities (number of plots, SST, SSR, SSE, MSE,
// F, R-square, R) to six summaries: MEAN, MIN, MAX, VAR, KON (half-width of
// the 95% confidence interval of the mean) and SDE (standard error of the
// mean). Its column group of the aggregated file is RUNS (the runs that
// delivered ANOVA data) followed by the 48 summaries.
//
// Per constraint it is first collecting (one entry per run in every list,
// unset until a run fills it) and, after calc_stats, summarised (six entries
// per list). reset followed by init starts the next constraint. A field of a
// run's ANOVA record that is unset or not finite is stored as missing, so it
// is left out of that quantity's summaries. Values and summaries are kept in
// double precision; a summary that is not finite is written INVALID.
#ifndef TAVIO_OBSERVERS_ANOVA_OBSERVER_H_
#define TAVIO_OBSERVERS_ANOVA_OBSERVER_H_

#include <cstdint>
#include <ostream>
#include <vector>

#include "containers/floatlist.h"
#include "observers/observer.h"

namespace tavio {

class AnovaObserver : public Observer {
 public:
  // `iterations` is the configured number of runs per constraint. Starts
  // collecting.
  AnovaObserver(const IterationView& view, std::uint16_t iterations);

  // Clears the statistics-calculated flag.
  void reset() override;
  // Restores the number of runs to the configured one and replaces every list
  // by one with an unset entry per run.
  void init() override;
  // Stores the controller's current ANOVA record at entry `run_index`; logs
  // "AnovaObserver::observe(<i>) no Anova Data found, or run out of range!"
  // and stores nothing without a record, with an index beyond the runs, or
  // once summarised.
  void observe(std::uint16_t run_index) override;
  // Replaces every list by its six summaries and the number of runs by the
  // runs with ANOVA data. A second call before reset only logs.
  void calc_stats() override;
  // The column group of the constraint, after calc_stats.
  void report_columns(std::vector<AggregatedColumn>& columns) const override;

 private:
  std::uint16_t configured_runs_;
  // One list per quantity, in the order of the column group.
  std::vector<floatlist> lists_;
};

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_ANOVA_OBSERVER_H_
