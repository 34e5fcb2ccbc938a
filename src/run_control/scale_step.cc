// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/scale_step.h"

#include <algorithm>

#include "model/plot.h"
#include "model/plot_list.h"
#include "model/spatial_context.h"

namespace tavio {

std::vector<BufferColumn> buffer_columns(const PlotList &plots) {
  std::vector<BufferColumn> columns;
  if (plots.size() == 0)
    return columns;
  const Plot &plot = plots.byIndex(0);
  for (std::size_t i = 0; i < plot.getNumberOfPredictorVariables(); ++i) {
    const auto *buffer = dynamic_cast<const CircularPlotBuffer *>(
        plot.getPredictorVariable(i).getSpatialContext());
    if (buffer != nullptr)
      columns.push_back({i, buffer->getDistance()});
  }
  return columns;
}

ScaleStep::ScaleStep(const Statistics &statistics,
                     std::vector<BufferColumn> columns)
    : statistics_(statistics), columns_(std::move(columns)) {
  for (const BufferColumn &column : columns_)
    result_.radii.push_back(column.radius);
  result_.fits.resize(columns_.size());
}

void ScaleStep::compute(const PlotList &plots, std::span<const double> y) {
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    plots.getPredictorValues(columns_[k].index, predictor_values_);
    const std::span<const double> x(predictor_values_);
    result_.fits[k] = fit_radius(
        statistics_, x.first(std::min(x.size(), y.size())), y, fit_, analysis_);
  }
  result_.best = best_radius(result_.radii, result_.fits);
  computed_ = true;
}

} // namespace tavio
