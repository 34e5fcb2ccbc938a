// SPDX-License-Identifier: GPL-3.0-or-later
// A RecordedIteration is a copy of what an iteration view shows of one
// iteration: the fit and its ANOVA, Moran's I, the scale of effect, the
// sample's plots. A worker
// that runs a constraint on a thread of its own records its iterations so,
// and the run hands the copies to the result sink later, on the thread that
// owns the sink, in the order of the configuration. The copy names the
// plots of the run's shared plot lists, which hold the same plots under the
// same stable numbers as the worker's views of them.
#ifndef TAVIO_RUN_CONTROL_RECORDED_ITERATION_H_
#define TAVIO_RUN_CONTROL_RECORDED_ITERATION_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "model/plot_list.h"
#include "observers/iteration_view.h"
#include "statistics/anova_data.h"
#include "statistics/moran.h"
#include "statistics/regression_data.h"
#include "statistics/scale_fit.h"

namespace tavio {

class RecordedIteration final : public IterationView {
 public:
  // What a copy keeps: everything the view shows, or the sample alone (the
  // constraint, the buffer and the plots, without the fit, the ANOVA,
  // Moran's I and the scale of effect).
  enum class Content { kWhole, kSample };

  // What `view` shows now, as far as `content` says; getPlots answers with
  // `predictors` and `responses`, which must outlive the copy.
  RecordedIteration(const IterationView& view, const PlotList& predictors,
                    const PlotList& responses, Content content = Content::kWhole);
  RecordedIteration(const RecordedIteration&) = delete;
  RecordedIteration& operator=(const RecordedIteration&) = delete;

  PlotSetType getPlotSetType() const override { return type_; }
  std::uint16_t getConstraintNumber() const override { return constraint_number_; }
  const DistanceConstraint* getConstraint() const override { return constraint_; }
  const RegressionData* getRegressionData() const override {
    return regression_ ? &*regression_ : nullptr;
  }
  const AnovaData* getAnovaData() const override { return anova_ ? &*anova_ : nullptr; }
  int getNumberOfSelectedPlots() const override { return selected_count_; }
  std::int16_t getFunctionalStabilityResult() const override { return functional_stability_; }
  std::uint16_t getBufferIndex() const override { return buffer_index_; }
  const MoranResult* getMoranResult() const override { return moran_ ? &*moran_ : nullptr; }
  const ScaleOfEffect* getScaleOfEffect() const override { return scale_ ? &*scale_ : nullptr; }
  const PlotList& getPlots(PlotRole role) const override {
    return role == PlotRole::kPredictor ? predictors_ : responses_;
  }
  const std::vector<const Plot*>& getSelectedPlots(PlotRole role) const override {
    return role == PlotRole::kPredictor ? selected_predictors_ : selected_responses_;
  }

 private:
  PlotSetType type_;
  std::uint16_t constraint_number_;
  const DistanceConstraint* constraint_;
  // The fit keeps its own copy of the values it was made from.
  std::vector<double> x_;
  std::vector<double> y_;
  std::optional<RegressionData> regression_;
  std::optional<AnovaData> anova_;
  int selected_count_;
  std::int16_t functional_stability_;
  std::uint16_t buffer_index_;
  std::optional<MoranResult> moran_;
  std::optional<ScaleOfEffect> scale_;
  const PlotList& predictors_;
  const PlotList& responses_;
  std::vector<const Plot*> selected_predictors_;
  std::vector<const Plot*> selected_responses_;
};

}  // namespace tavio

#endif  // TAVIO_RUN_CONTROL_RECORDED_ITERATION_H_
