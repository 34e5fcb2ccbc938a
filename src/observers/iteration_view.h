// SPDX-License-Identifier: GPL-3.0-or-later
// IterationView is what the components below run control see of the run in
// progress: the plot-set type and the current constraint's and iteration's
// results. The run implements it and hands it to the observers and the
// result sinks, so that they depend on this small interface and not on the
// run, and their tests can feed them from a fake.
#ifndef TAVIO_OBSERVERS_ITERATION_VIEW_H_
#define TAVIO_OBSERVERS_ITERATION_VIEW_H_

#include <cstdint>
#include <vector>

#include "model/plot_set_type.h"

namespace tavio {

class AnovaData;
class DistanceConstraint;
class Plot;
class PlotList;
class RegressionData;
struct MoranResult;
struct ScaleOfEffect;

class IterationView {
 public:
  virtual ~IterationView() = default;

  virtual PlotSetType getPlotSetType() const = 0;
  // 1-based number of the current constraint.
  virtual std::uint16_t getConstraintNumber() const = 0;
  // The current constraint; null before the first one.
  virtual const DistanceConstraint* getConstraint() const = 0;
  // The current iteration's order-1 fit and its ANOVA; null when not computed.
  virtual const RegressionData* getRegressionData() const = 0;
  virtual const AnovaData* getAnovaData() const = 0;
  virtual int getNumberOfSelectedPlots() const = 0;
  // The order the functional-stability test chose, or -1 for no result.
  virtual std::int16_t getFunctionalStabilityResult() const = 0;
  // The buffer whose predictor values the current constraint uses.
  virtual std::uint16_t getBufferIndex() const = 0;
  // Moran's I of the current iteration's residuals; null when it was not
  // computed (the setting is off, or the iteration has no fit).
  virtual const MoranResult* getMoranResult() const = 0;
  // The fits of the current sample on every buffer radius; null when they
  // were not computed (the setting is off, or the sample is not reported).
  virtual const ScaleOfEffect* getScaleOfEffect() const { return nullptr; }
  // The plots of `role`; Plot-Buffer data gives its one list for both roles.
  virtual const PlotList& getPlots(PlotRole role) const = 0;
  // The plots of the current sample of `role`, in pairing order: the k-th
  // predictor plot is paired with the k-th response plot. Plot-Buffer data
  // gives its one sample for both roles.
  virtual const std::vector<const Plot*>& getSelectedPlots(PlotRole role) const = 0;
};

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_ITERATION_VIEW_H_
