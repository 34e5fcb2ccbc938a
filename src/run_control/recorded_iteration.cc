// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/recorded_iteration.h"

namespace tavio {

namespace {

std::vector<double> copy_values(const double* values, int n) {
  if (values == nullptr || n <= 0) return {};
  return std::vector<double>(values, values + n);
}

}  // namespace

RecordedIteration::RecordedIteration(const IterationView& view, const PlotList& predictors,
                                     const PlotList& responses, Content content)
    : type_(view.getPlotSetType()),
      constraint_number_(view.getConstraintNumber()),
      constraint_(view.getConstraint()),
      selected_count_(view.getNumberOfSelectedPlots()),
      functional_stability_(view.getFunctionalStabilityResult()),
      buffer_index_(view.getBufferIndex()),
      predictors_(predictors),
      responses_(responses),
      selected_predictors_(view.getSelectedPlots(PlotRole::kPredictor)),
      selected_responses_(view.getSelectedPlots(PlotRole::kResponse)) {
  if (content == Content::kSample) return;
  if (const RegressionData* fit = view.getRegressionData()) {
    regression_.emplace(*fit);
    x_ = copy_values(fit->getX(), fit->getN());
    y_ = copy_values(fit->getY(), fit->getN());
    regression_->setX(x_.empty() ? nullptr : x_.data());
    regression_->setY(y_.empty() ? nullptr : y_.data());
  }
  if (const AnovaData* anova = view.getAnovaData()) anova_.emplace(*anova);
  if (const MoranResult* moran = view.getMoranResult()) moran_.emplace(*moran);
  if (const ScaleOfEffect* scale = view.getScaleOfEffect()) scale_.emplace(*scale);
}

}  // namespace tavio
