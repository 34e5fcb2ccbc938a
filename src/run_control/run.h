// SPDX-License-Identifier: GPL-3.0-or-later
// Run is one analysis over plot data that is already read: for every
// distance constraint a fixed number of Monte-Carlo iterations (sample, fit,
// ANOVA, functional-stability test, Moran's I), the per-constraint
// summaries, every piece handed to a result sink. Constraint workers do the
// iterations (ConstraintWorker); with more than one thread, each runs on a
// thread of its own over views of the plot data, and the pieces reach the
// sink, the log and the control in configuration order all the same
// (ConstraintPool), so that every thread count gives the same results. The
// command-line program and the library's calls both run through it.
#ifndef TAVIO_RUN_CONTROL_RUN_H_
#define TAVIO_RUN_CONTROL_RUN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/run_control.h"
#include "model/plot_set.h"
#include "observers/independence_distance.h"
#include "output/result_sink.h"
#include "output/run_record.h"
#include "run_control/constraint_worker.h"
#include "settings/run_settings.h"

namespace tavio {

class ConstraintList;
class DistanceConstraint;
class PlotList;

class Run final {
 public:
  // A run of `constraints` over `data` under `settings`, seeded with
  // `seed`, its pieces to `sink`, each constraint's record to `record`;
  // followed and stopped through `control` when given. All must outlive the
  // run. With PlotPairing::kId, throws when a plot has no partner.
  Run(const RunSettings& settings, std::uint32_t seed, PlotData& data,
      const ConstraintList& constraints, ResultSink& sink, RunRecord& record,
      RunControl* control);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run();

  // Every constraint the settings name (all by default) in configuration
  // order, then the end of the samples. A fault leaves as a TavioException,
  // a stop asked by the control as RunCancelled.
  void run();

  // After run(), with the residual autocorrelation on: the constraints'
  // Moran shares and the independence distance; else nullopt.
  const std::optional<IndependenceResult>& independence() const { return independence_; }

  // How many threads run constraints: the settings' count (by default the
  // processors the process may use), at most one per constraint run, and
  // one when the data cannot be shared between threads.
  std::size_t threads() const { return workers_.size(); }

 private:
  void pair_by_id();
  // Hands a finished constraint's record and Moran share on.
  void finished(ConstraintResult result);
  PlotSet& plot_set(PlotRole role) const;
  // The 0-based positions of the constraints to run.
  std::vector<std::size_t> positions() const;
  // Workers over views of the plot sets, one per thread; false (and none)
  // when a set cannot be shared.
  bool make_parallel_workers(std::size_t threads);
  const DistanceConstraint& constraint_at(std::size_t position) const;

  const RunSettings& settings_;
  const std::uint32_t seed_;
  PlotData& data_;
  const ConstraintList& constraints_;
  ResultSink& sink_;
  RunRecord& record_;
  RunControl* control_;
  // The Moran share of each constraint run, in configuration order, and
  // the independence distance read from them.
  std::vector<MoranShare> moran_shares_;
  std::optional<IndependenceResult> independence_;

  // The plot sets of the two roles (one set for Plot-Buffer data).
  PlotSet& predictor_set_;
  PlotSet& response_set_;
  // With id pairing: the response plot of each predictor plot, by the
  // predictor's stable number.
  std::vector<const Plot*> partners_;
  // Each worker's own views of the sets, when there are several.
  std::vector<std::unique_ptr<PlotSet>> views_;
  std::vector<std::unique_ptr<ConstraintWorker>> workers_;
};

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_RUN_H_
