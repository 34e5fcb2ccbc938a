// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control/sample_values.h"

#include <limits>

#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

void SampleValues::prepare(const PlotList& predictors, std::size_t predictor,
                           const PlotList& responses) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  predictor_column_.resize(predictors.size());
  for (std::size_t index = 0; index < predictors.size(); ++index) {
    const Plot& plot = predictors.byIndex(index);
    predictor_column_[index] = predictor < plot.getNumberOfPredictorVariables()
                                   ? plot.getPredictorVariable(predictor).getValue()
                                   : kNone;
  }
  response_column_.resize(responses.size());
  for (std::size_t index = 0; index < responses.size(); ++index) {
    const Plot& plot = responses.byIndex(index);
    response_column_[index] =
        plot.getNumberOfResponseVariables() > 0 ? plot.getResponseVariable(0).getValue() : kNone;
  }
}

void SampleValues::gather(const PlotList& predictors, const PlotList& responses,
                          std::vector<double>& predictor_values,
                          std::vector<double>& response_values) const {
  gatherColumn(predictor_column_, predictors.selectedIndices(), predictor_values);
  gatherColumn(response_column_, responses.selectedIndices(), response_values);
}

void SampleValues::gatherColumn(const std::vector<double>& column,
                                const std::vector<std::uint32_t>& numbers,
                                std::vector<double>& values) {
  values.resize(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) values[i] = column[numbers[i]];
}

}  // namespace tavio
