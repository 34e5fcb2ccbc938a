// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the Plot-Buffer data reader: the fuzzer's bytes are split
// at kSeparator into the distance matrix, the predictor file and the
// response file, which are then checked and read in the run's order. When
// the reading succeeds, the model must hold what the analysis relies on:
// one distance per pair of plots and, for every plot, one predictor value
// per buffer, paired with that buffer, and a response value, all finite;
// and an exclusion step on the distances must deselect exactly what its
// definition says.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/tavio_exception.h"
#include "fuzz_support.h"
#include "input/plot_buffer_reader.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"

namespace {

using tavio::fuzz::invariant_broken;

void check_plot(const tavio::Plot& plot, const tavio::SpatialContextList& buffers) {
  if (plot.getNumberOfPredictorVariables() != buffers.count()) {
    invariant_broken("a plot has not one predictor value per buffer");
  }
  if (plot.getNumberOfResponseVariables() == 0) invariant_broken("a plot has no response value");
  for (std::size_t i = 0; i < buffers.count(); ++i) {
    const tavio::Variable& predictor = plot.getPredictorVariable(i);
    if (!std::isfinite(predictor.getValue())) invariant_broken("a predictor value is not finite");
    if (predictor.getSpatialContext() != &buffers.get(i)) {
      invariant_broken("a predictor value is paired with another column's buffer");
    }
  }
  if (!std::isfinite(plot.getResponseVariable(0).getValue())) {
    invariant_broken("a response value is not finite");
  }
}

// The distances come row by row from the upper triangle: the entry of the
// pair (k, j), k < j, holds the k-th and the j-th plot.
template <typename Pairs>
void check_distances(const Pairs& distances, const tavio::PlotList& plots) {
  const std::size_t n = plots.size();
  if (distances.size() != (n < 2 ? 0 : n * (n - 1) / 2)) {
    invariant_broken("the distances are not one per pair of plots");
  }
  std::size_t entry = 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    for (std::size_t j = k + 1; j < n; ++j, ++entry) {
      const tavio::Distance distance = distances.at(entry);
      if (distance.getPlot1() != &plots.at(k) || distance.getPlot2() != &plots.at(j)) {
        invariant_broken("a distance belongs to another pair of plots");
      }
      if (!std::isfinite(distance.getDistance()) || distance.getDistance() < 0) {
        invariant_broken("a distance is negative or not finite");
      }
    }
  }
}

void check_model(const tavio::PlotData& data) {
  const tavio::PlotSet* set = data.sets.getPlotSet(tavio::kPlotBufferSetName);
  if (set == nullptr || set->getDistances() == nullptr) {
    invariant_broken("the set Plot_Buffer or its distances are missing");
  }
  const tavio::PlotList& plots = *set->getPlots();
  tavio::fuzz::with_pairs(*set, [&plots](const auto& pairs) { check_distances(pairs, plots); });
  const tavio::SpatialContextList& buffers = data.buffers;
  for (std::size_t i = 0; i < plots.size(); ++i) check_plot(plots.at(i), buffers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> paths = tavio::fuzz::write_input_files(
      data, size, {"matrix.csv", "predictors.csv", "responses.csv"});
  const std::string& matrix = paths[0];
  const std::string& predictors = paths[1];
  const std::string& responses = paths[2];
  tavio::PlotData plot_data;
  tavio::PlotBufferReader reader(plot_data);
  try {
    reader.validatePlotBufferDataSet(matrix, predictors, responses);
    reader.readPlotDistanceMatrix(matrix);
    reader.readVariables(predictors, tavio::PlotRole::kPredictor);
    reader.readVariables(responses, tavio::PlotRole::kResponse);
  } catch (const tavio::TavioException&) {
    return 0;
  }
  check_model(plot_data);
  tavio::PlotSet& set = *plot_data.sets.getPlotSet(tavio::kPlotBufferSetName);
  if (set.getPlots()->size() >= 2) {
    const tavio::Plot& first = set.getPlots()->at(0);
    tavio::fuzz::check_exclusion(set, {set.getDistances()->distance(0, 1),
                                       std::fabs(first.getPredictorVariable(0).getValue())});
  }
  return 0;
}
