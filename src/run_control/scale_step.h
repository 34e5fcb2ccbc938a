// SPDX-License-Identifier: GPL-3.0-or-later
// ScaleStep is the iteration step that asks at which buffer radius the
// predictor acts: it fits the sample's response on the predictor of every
// buffer radius of Plot-Buffer data and picks the radius of least AIC. The
// run runs it after the sample's own fit when the scale of effect is asked
// for; the result-file writer and the scale-of-effect observer read its
// result through the iteration view.
#ifndef TAVIO_RUN_CONTROL_SCALE_STEP_H_
#define TAVIO_RUN_CONTROL_SCALE_STEP_H_

#include <cstddef>
#include <span>
#include <vector>

#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/scale_fit.h"

namespace tavio {

class PlotList;
class Statistics;

// The buffer predictors of the plots of `plots` (every plot has the same
// buffers), in predictor-column order: the column index and its radius.
struct BufferColumn {
  std::size_t index = 0;
  double radius = 0;
};
std::vector<BufferColumn> buffer_columns(const PlotList &plots);

class ScaleStep {
public:
  // Fits with `statistics` over the buffer `columns` of the plots.
  ScaleStep(const Statistics &statistics, std::vector<BufferColumn> columns);

  // The fits of the response values `y` of the selected plots of `plots`, in
  // the order of its plot list, on each buffer's predictor values.
  void compute(const PlotList &plots, std::span<const double> y);
  // Forgets the result, at the end of an iteration.
  void clear() { computed_ = false; }
  // The current sample's result, or nullptr when none was computed.
  const ScaleOfEffect *result() const { return computed_ ? &result_ : nullptr; }
  // The radii compared, in predictor-column order.
  const std::vector<double> &radii() const { return result_.radii; }

private:
  const Statistics &statistics_;
  std::vector<BufferColumn> columns_;
  ScaleOfEffect result_;
  bool computed_ = false;
  // Storage kept from sample to sample.
  std::vector<double> predictor_values_;
  RegressionData fit_{1};
  AnovaData analysis_;
};

} // namespace tavio

#endif // TAVIO_RUN_CONTROL_SCALE_STEP_H_
