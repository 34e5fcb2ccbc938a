// SPDX-License-Identifier: GPL-3.0-or-later
// Run is one analysis over plot data that is already read: for every
// distance constraint a fixed number of Monte-Carlo iterations (sample, fit,
// ANOVA, functional-stability test, Moran's I), the per-constraint
// summaries, every piece handed to a result sink. It owns what the loop
// needs (the generator, the sampler, the statistics, the observers) and
// nothing outside it, so that two runs may go on at once on two threads.
// The command-line program and the library's calls both run through it.
#ifndef TAVIO_RUN_CONTROL_RUN_H_
#define TAVIO_RUN_CONTROL_RUN_H_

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

class ConstraintList;
class DistanceConstraint;
class MoranObserver;
class PlotList;

class Run final : public IterationView {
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
  ~Run() override;

  // Every constraint in order, then the end of the samples. A fault leaves
  // as a TavioException, a stop asked by the control as RunCancelled.
  void run();

  // After run(), with the residual autocorrelation on: the constraints'
  // Moran shares and the independence distance; else nullopt.
  const std::optional<IndependenceResult>& independence() const { return independence_; }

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
  void pair_by_id();
  void run_constraint(const DistanceConstraint& constraint, std::size_t position);
  void run_iteration(std::uint16_t iteration);
  void sample();
  void select_plot_values();
  void regression();
  void anova();
  void functional_stability_test();
  void spatial_autocorrelation();
  void scale_of_effect();
  void notify_observers(std::uint16_t iteration);
  void release_iteration_data();
  void finish_constraint(const DistanceConstraint& constraint);
  PlotSet& plot_set(PlotRole role) const;

  const RunSettings& settings_;
  PlotData& data_;
  const ConstraintList& constraints_;
  ResultSink& sink_;
  RunRecord& record_;
  RunControl* control_;
  RandomGenerator random_;
  Statistics statistics_;
  Sampler sampler_;
  std::optional<MoranStep> moran_step_;
  std::optional<ScaleStep> scale_step_;
  std::vector<std::unique_ptr<Observer>> observers_;
  // The observer of Moran's I among observers_, when there is one, and the
  // shares it gave each constraint.
  const MoranObserver* moran_observer_ = nullptr;
  std::vector<MoranShare> moran_shares_;
  std::optional<IndependenceResult> independence_;

  // The plot lists of the two roles (one list for Plot-Buffer data).
  const PlotList* predictor_plots_ = nullptr;
  const PlotList* response_plots_ = nullptr;
  // With id pairing: the response plot of each predictor plot, by the
  // predictor's stable number, and the current sample's response plots.
  std::vector<const Plot*> partners_;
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

#endif  // TAVIO_RUN_CONTROL_RUN_H_
