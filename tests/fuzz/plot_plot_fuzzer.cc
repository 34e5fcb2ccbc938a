// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the Plot-Plot data reader: the fuzzer's bytes are split at
// kSeparator into the predictor file and the response file, which are read
// in the run's order. When the reading succeeds, every plot must have finite
// coordinates and a finite first value, and each set's distances must cover
// every pair of its plots, and an exclusion step of each sample type on the
// coordinates must deselect exactly the plots its pair-by-pair definition
// names (huge, tiny and equal coordinates, repeated ids).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/tavio_exception.h"
#include "fuzz_support.h"
#include "input/plot_plot_reader.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"

namespace {

using tavio::fuzz::invariant_broken;

void check_plot(const tavio::Plot& plot, int kind) {
  if (!std::isfinite(plot.getX()) || !std::isfinite(plot.getY())) {
    invariant_broken("a coordinate is not finite");
  }
  const bool has_value = kind == 0 ? plot.getNumberOfPredictorVariables() > 0
                                   : plot.getNumberOfResponseVariables() > 0;
  if (!has_value) invariant_broken("a plot has no value");
  const double value = kind == 0 ? plot.getPredictorVariable(0).getValue()
                                 : plot.getResponseVariable(0).getValue();
  if (!std::isfinite(value)) invariant_broken("a value is not finite");
}

tavio::PlotSet& checked_set(const tavio::PlotData& plot_data, std::string_view name, int kind) {
  tavio::PlotSet* set = plot_data.sets.getPlotSet(name);
  if (set == nullptr || set->getDistances() == nullptr) invariant_broken("a set is missing");
  const tavio::PlotList& plots = *set->getPlots();
  const std::size_t n = plots.size();
  tavio::fuzz::with_pairs(*set, [&](const auto& pairs) {
    if (pairs.size() != (n < 2 ? 0 : n * (n - 1) / 2)) {
      invariant_broken("the distances are not one per pair of plots");
    }
  });
  for (std::size_t i = 0; i < n; ++i) check_plot(plots.at(i), kind);
  return *set;
}

// The sampler's exclusion step around the first plot, at the distance of
// the first pair and at the first plot's value.
void check_exclusion(tavio::PlotSet& set, int kind) {
  const tavio::PlotList& plots = *set.getPlots();
  if (plots.size() < 2) return;
  const tavio::Plot& first = plots.at(0);
  const double value = kind == 0 ? first.getPredictorVariable(0).getValue()
                                 : first.getResponseVariable(0).getValue();
  tavio::fuzz::check_exclusion(set, {set.getDistances()->distance(0, 1), std::fabs(value)});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> paths =
      tavio::fuzz::write_input_files(data, size, {"predictors.csv", "responses.csv"});
  tavio::PlotData plot_data;
  tavio::PlotPlotReader reader(plot_data);
  try {
    reader.readPlotVariables(paths[0], tavio::PlotRole::kPredictor);
    reader.readPlotVariables(paths[1], tavio::PlotRole::kResponse);
  } catch (const tavio::TavioException&) {
    return 0;
  }
  check_exclusion(checked_set(plot_data, tavio::kPlotPlotPredictorSetName, 0), 0);
  check_exclusion(checked_set(plot_data, tavio::kPlotPlotResponseSetName, 1), 1);
  return 0;
}
