// SPDX-License-Identifier: GPL-3.0-or-later
// An IterationView whose getters answer from public fields, for the tests of
// the components that read the current iteration (observers, output writer).
#ifndef TAVIO_TESTS_SUPPORT_FAKE_CONTROLLER_H_
#define TAVIO_TESTS_SUPPORT_FAKE_CONTROLLER_H_

#include <cstdint>
#include <vector>

#include "model/plot_list.h"
#include "observers/iteration_view.h"

namespace tavio::testing_support {

class FakeController : public IterationView {
 public:
  FakeController() = default;
  FakeController(const FakeController&) = delete;
  FakeController& operator=(const FakeController&) = delete;

  PlotSetType getPlotSetType() const override { return plot_set_type; }
  std::uint16_t getConstraintNumber() const override { return constraint_number; }
  const DistanceConstraint* getConstraint() const override { return constraint; }
  const RegressionData* getRegressionData() const override { return regression; }
  const AnovaData* getAnovaData() const override { return anova; }
  int getNumberOfSelectedPlots() const override { return selected_plots; }
  std::int16_t getFunctionalStabilityResult() const override { return functional_stability; }
  std::uint16_t getBufferIndex() const override { return buffer_index; }
  const MoranResult* getMoranResult() const override { return moran; }
  // The list of `role`; the response role falls back to the predictor list
  // when no response list is set (Plot-Buffer data), and the predictor list
  // is an empty list unless set.
  const PlotList& getPlots(PlotRole role) const override {
    return role == PlotRole::kResponse && response_plots != nullptr ? *response_plots
                                                                    : *predictor_plots;
  }
  // The plots of the list of `role` whose selected flags are set, in list
  // order (pairing by position).
  const std::vector<const Plot*>& getSelectedPlots(PlotRole role) const override {
    return getPlots(role).selectedPlots();
  }

  PlotSetType plot_set_type = PlotSetType::kPlotBuffer;
  std::uint16_t constraint_number = 1;
  const DistanceConstraint* constraint = nullptr;
  const RegressionData* regression = nullptr;
  const AnovaData* anova = nullptr;
  int selected_plots = 0;
  std::int16_t functional_stability = -1;
  std::uint16_t buffer_index = 0;
  const MoranResult* moran = nullptr;
  const PlotList* predictor_plots = &no_plots_;
  const PlotList* response_plots = nullptr;

 private:
  const PlotList no_plots_;
};

}  // namespace tavio::testing_support

#endif  // TAVIO_TESTS_SUPPORT_FAKE_CONTROLLER_H_
