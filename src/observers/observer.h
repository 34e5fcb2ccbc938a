// SPDX-License-Identifier: GPL-3.0-or-later
// Observer is the interface through which a run hands every sample of a
// distance constraint to the components that summarise it. The run creates
// the observers and calls them in its order: observe after every run that is
// not skipped, calc_stats after the last run of a constraint, then reset and
// init before the next constraint. A summarising observer then gives its
// column group of the constraint's aggregated row (report_columns).
//
// Observers read the current run through the iteration view they are
// given, at every call; they keep none of its data.
#ifndef TAVIO_OBSERVERS_OBSERVER_H_
#define TAVIO_OBSERVERS_OBSERVER_H_

#include <cstdint>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observers/iteration_view.h"


namespace tavio {

// One column of an aggregated row: its name and value, nullopt for INVALID.
struct AggregatedColumn {
  std::string name;
  std::optional<double> value;
};

class Observer {
 public:
  // `name` is the class's fixed name; `number_of_runs` gets its meaning from
  // the concrete observer. `view` is the run in progress; it must outlive
  // the observer.
  Observer(const IterationView& view, std::string_view name, std::uint16_t number_of_runs)
      : view_(view), name_(name), number_of_runs_(number_of_runs) {}
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  virtual ~Observer() = default;

  // Clears the per-constraint flags and counters.
  virtual void reset() {}
  // (Re)builds the accumulation storage for the next constraint.
  virtual void init() {}
  // Records the current run; `run_index` is 0-based within the constraint.
  virtual void observe(std::uint16_t /*run_index*/) {}
  // Turns the runs collected for the constraint into its summary.
  virtual void calc_stats() {}
  // Appends the observer's columns of the constraint's aggregated row;
  // called after calc_stats, before reset.
  virtual void report_columns(std::vector<AggregatedColumn>& /*columns*/) const {}

  // The fixed name: "AnovaObserver", "FunctionalStabilityObserver" or
  // "PlotObserver".
  std::string_view getName() const { return name_; }

 protected:
  const IterationView& view() const { return view_; }
  std::uint16_t getNumberOfRuns() const { return number_of_runs_; }
  void setNumberOfRuns(std::uint16_t runs) { number_of_runs_ = runs; }
  bool statisticsCalculated() const { return statistics_calculated_; }
  void setStatisticsCalculated(bool calculated) { statistics_calculated_ = calculated; }

 private:
  const IterationView& view_;
  std::string_view name_;
  std::uint16_t number_of_runs_;
  bool statistics_calculated_ = false;
};

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_OBSERVER_H_
