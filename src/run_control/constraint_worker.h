// SPDX-License-Identifier: GPL-3.0-or-later
// A ConstraintWorker runs the iterations of one distance constraint after
// another: sample, fit, ANOVA, functional-stability test, Moran's I, the
// scale of effect, the constraint's summaries, every piece handed to the sink it is given. It
// owns everything a constraint changes (the generator, the sampler, the
// statistics, the observers, the buffers) and samples plot sets that are
// its own or that no other thread uses at the same time, so that several
// workers can run constraints of one run at once over shared plot data.
//
// Each constraint starts from a state of its own: the generator at the
// constraint's stream, the plot lists in insertion order, the sampler
// without history. So a constraint's results depend on the run's seed, its
// number and the data alone, whichever worker runs it and whatever ran
// before.
#ifndef TAVIO_RUN_CONTROL_CONSTRAINT_WORKER_H_
#define TAVIO_RUN_CONTROL_CONSTRAINT_WORKER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/random.h"
#include "base/run_control.h"
#include "model/plot_set.h"
#include "observers/independence_distance.h"
#include "observers/iteration_view.h"
#include "observers/observer.h"
#include "output/result_sink.h"
#include "output/run_record.h"
#include "run_control/constraint_tally.h"
#include "run_control/moran_step.h"
#include "run_control/sample_values.h"
#include "run_control/scale_step.h"
#include "sampling/sampler.h"
#include "settings/run_settings.h"
#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/statistics.h"

namespace tavio {

class DistanceConstraint;
class MoranObserver;
class PlotList;

// The plot sets a worker samples: the predictor's and the response's (one
// set for Plot-Buffer data), and with id pairing the response plot of each
// predictor plot by the predictor's stable number.
struct WorkerPlots {
  PlotSet* predictors = nullptr;
  PlotSet* responses = nullptr;
  const std::vector<const Plot*>* partners = nullptr;
};

// What a constraint leaves besides its lines: its record and, with Moran's
// I on, its share of samples with autocorrelated residuals.
struct ConstraintResult {
  ConstraintRecord record;
  std::optional<MoranShare> moran;
};

class ConstraintWorker final : public IterationView {
 public:
  // A worker for runs under `settings` seeded with `seed`, sampling
  // `plots`; all must outlive it.
  ConstraintWorker(const RunSettings& settings, std::uint32_t seed, const WorkerPlots& plots);
  ConstraintWorker(const ConstraintWorker&) = delete;
  ConstraintWorker& operator=(const ConstraintWorker&) = delete;
  ~ConstraintWorker() override;

  // Every iteration of `constraint`, the constraint of 1-based number
  // `number` in the configuration, at `where` in the run (iteration 0), its
  // pieces to `sink`, its steps to `control` when given; returns its
  // record and Moran share. A fault leaves as a TavioException, a stop asked by the control
  // as RunCancelled, after the lines of the iterations done.
  ConstraintResult run(const DistanceConstraint& constraint, std::uint16_t number,
                       RunProgress where, ResultSink& sink, RunControl* control);

  // IterationView.
  PlotSetType getPlotSetType() const override { return settings_.plot_set_type; }
  std::uint16_t getConstraintNumber() const override { return constraint_number_; }
  const DistanceConstraint* getConstraint() const override { return constraint_; }
  const RegressionData* getRegressionData() const override { return regression_data_; }
  const AnovaData* getAnovaData() const override { return anova_data_; }
  int getNumberOfSelectedPlots() const override { return number_of_selected_plots_; }
  std::int16_t getFunctionalStabilityResult() const override {
    return functional_stability_result_;
  }
  std::uint16_t getBufferIndex() const override { return buffer_index_; }
  const MoranResult* getMoranResult() const override;
  const ScaleOfEffect* getScaleOfEffect() const override;
  const PlotList& getPlots(PlotRole role) const override;
  const std::vector<const Plot*>& getSelectedPlots(PlotRole role) const override;

 private:
  void start_constraint(const DistanceConstraint& constraint, std::uint16_t number);
  void run_iteration(std::uint16_t iteration, ResultSink& sink);
  void sample();
  void select_plot_values();
  void regression();
  void anova();
  void functional_stability_test();
  void spatial_autocorrelation();
  void scale_of_effect();
  void notify_observers(std::uint16_t iteration, ResultSink& sink);
  void release_iteration_data();
  ConstraintResult finish_constraint(const DistanceConstraint& constraint, ResultSink& sink,
                                     RunControl* control);
  bool pairs_by_id() const { return !partners_.empty(); }

  const RunSettings& settings_;
  const std::uint32_t seed_;
  PlotSet& predictor_set_;
  PlotSet& response_set_;
  PlotList& predictor_plots_;
  PlotList& response_plots_;
  const std::vector<const Plot*>& partners_;
  RandomGenerator random_;
  Statistics statistics_;
  Sampler sampler_;
  std::optional<MoranStep> moran_step_;
  std::optional<ScaleStep> scale_step_;
  std::vector<std::unique_ptr<Observer>> observers_;
  // The observer of Moran's I among observers_, when there is one.
  const MoranObserver* moran_observer_ = nullptr;

  // With id pairing: the current sample's response plots.
  std::vector<const Plot*> paired_responses_;

  // The current constraint and iteration.
  bool skip_ = false;
  std::uint16_t constraint_number_ = 0;
  const DistanceConstraint* constraint_ = nullptr;
  const RegressionData* regression_data_ = nullptr;
  const AnovaData* anova_data_ = nullptr;
  RegressionData regression_storage_{1};
  AnovaData anova_storage_;
  SampleValues sample_values_;
  std::vector<double> predictor_values_;
  std::vector<double> response_values_;
  int number_of_selected_plots_ = 0;
  std::int16_t functional_stability_result_ = -1;
  std::uint16_t buffer_index_ = 0;
  std::optional<ConstraintTally> tally_;
  std::vector<AggregatedColumn> columns_;
};

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_CONSTRAINT_WORKER_H_
