// Fuzz target of the Plot-Buffer data reader: the fuzzer's bytes are split
// at kSeparator into the distance matrix, the predictor file and the
// response file, which are then checked and read in the run's order. When
// the reading succeeds, the model must hold what the analysis relies on:
// one distance per pair of plots and, for every plot, one predictor value
// per buffer and a response value, all of them finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "input/plot_data_reader.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"
#include "run_control/tavio_exception.h"
#include "run_control/tavio_registry.h"

namespace {

using tavio::fuzz::invariant_broken;

void check_plot(const tavio::Plot& plot, std::size_t buffers) {
  if (plot.getNumberOfPredictorVariables() != buffers) {
    invariant_broken("a plot has not one predictor value per buffer");
  }
  if (plot.getNumberOfResponseVariables() == 0) invariant_broken("a plot has no response value");
  for (std::size_t i = 0; i < buffers; ++i) {
    if (!std::isfinite(plot.getPredictorVariable(i).getValue())) {
      invariant_broken("a predictor value is not finite");
    }
  }
  if (!std::isfinite(plot.getResponseVariable(0).getValue())) {
    invariant_broken("a response value is not finite");
  }
}

void check_model(const tavio::TavioRegistry& registry) {
  const tavio::PlotSet* set = registry.getPlotSetList()->getPlotSet(tavio::kPlotBufferSetName);
  if (set == nullptr) invariant_broken("there is no set Plot_Buffer");
  const tavio::PlotList& plots = *set->getPlots();
  const std::size_t n = plots.size();
  const tavio::DistanceList& distances = *set->getDistances();
  if (distances.size() != (n < 2 ? 0 : n * (n - 1) / 2)) {
    invariant_broken("the distances are not one per pair of plots");
  }
  for (std::size_t i = 0; i < distances.size(); ++i) {
    const double d = distances.at(i).getDistance();
    if (!std::isfinite(d) || d < 0) invariant_broken("a distance is negative or not finite");
  }
  const std::size_t buffers = registry.getSpatialContextList().count();
  for (std::size_t i = 0; i < n; ++i) check_plot(plots.at(i), buffers);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavio::fuzz::set_up();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavio::fuzz::bound_log();
  const auto parts = tavio::fuzz::split_input(data, size, 3);
  const std::string matrix = tavio::fuzz::write_file("matrix.csv", parts[0]);
  const std::string predictors = tavio::fuzz::write_file("predictors.csv", parts[1]);
  const std::string responses = tavio::fuzz::write_file("responses.csv", parts[2]);
  tavio::TavioRegistry registry;
  tavio::PlotDataReader reader(registry);
  try {
    reader.validatePlotBufferDataSet(matrix, predictors, responses);
    reader.readPlotDistanceMatrix(matrix);
    reader.readVariables(predictors, 0, 0);
    reader.readVariables(responses, 1, 1);
  } catch (const tavio::TavioException&) {
    return 0;
  }
  check_model(registry);
  return 0;
}
