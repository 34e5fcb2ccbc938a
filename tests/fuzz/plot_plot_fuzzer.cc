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

#include "fuzz_support.h"
#include "input/plot_data_reader.h"
#include "model/constraint.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"
#include "model/plot_set.h"
#include "run_control/tavio_exception.h"
#include "run_control/tavio_registry.h"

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

tavio::PlotSet& checked_set(const tavio::TavioRegistry& registry, std::string_view name,
                            int kind) {
  tavio::PlotSet* set = registry.getPlotSetList()->getPlotSet(name);
  if (set == nullptr || set->getDistances() == nullptr) invariant_broken("a set is missing");
  const tavio::PlotList& plots = *set->getPlots();
  const std::size_t n = plots.size();
  if (set->getDistances()->size() != (n < 2 ? 0 : n * (n - 1) / 2)) {
    invariant_broken("the distances are not one per pair of plots");
  }
  for (std::size_t i = 0; i < n; ++i) check_plot(plots.at(i), kind);
  return *set;
}

// What the exclusion step around the plot with stable number `taken` must
// deselect, by its definition: a walk over the pairs (i, j), i < j, with
// distance computed as for the pair list, deselecting j when plot i has the
// taken plot's id, else i when plot j has it.
tavio::PlotSelection reference_exclusion(const tavio::PlotList& plots, std::size_t taken, double d,
                                         int sample_type, tavio::PlotSelection selection) {
  const std::string& id = plots.byIndex(taken).getId();
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const tavio::Plot& first = plots.byIndex(i);
    for (std::size_t j = i + 1; j < plots.size(); ++j) {
      const tavio::Plot& second = plots.byIndex(j);
      const double distance =
          tavio::planarDistance(first.getX(), first.getY(), second.getX(), second.getY());
      if (sample_type == tavio::OUTSIDE ? !(distance <= d) : !(distance >= d)) continue;
      if (first.getId() == id) {
        selection.deselect(j);
      } else if (second.getId() == id) {
        selection.deselect(i);
      }
    }
  }
  return selection;
}

// The sampler's exclusion step around the first plot, for both sample
// types, at the distance of the first pair and at the first plot's value,
// must deselect exactly what its definition says.
void check_exclusion(tavio::PlotSet& set, int kind) {
  tavio::PlotList& plots = *set.getPlots();
  if (plots.size() < 2) return;
  const tavio::Plot& first = plots.at(0);
  const std::size_t taken = first.getIndex();
  const double value = kind == 0 ? first.getPredictorVariable(0).getValue()
                                 : first.getResponseVariable(0).getValue();
  for (const double d : {set.getDistances()->at(0).getDistance(), std::fabs(value)}) {
    for (const int sample_type : {tavio::INSIDE, tavio::OUTSIDE}) {
      tavio::PlotSelection selection(plots.size());
      selection.selectAll();
      selection.deselect(taken);
      const tavio::PlotSelection expected =
          reference_exclusion(plots, taken, d, sample_type, selection);
      set.getDistances()->exclude(taken, d, sample_type, selection);
      for (std::size_t i = 0; i < plots.size(); ++i) {
        if (selection.isSelected(i) != expected.isSelected(i)) {
          invariant_broken("an exclusion step on coordinates differs from its definition");
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> paths =
      tavio::fuzz::write_input_files(data, size, {"predictors.csv", "responses.csv"});
  tavio::TavioRegistry registry;
  tavio::PlotDataReader reader(registry);
  try {
    reader.readPlotVariables(paths[0], 0);
    reader.readPlotVariables(paths[1], 1);
  } catch (const tavio::TavioException&) {
    return 0;
  }
  check_exclusion(checked_set(registry, tavio::kPlotPlotPredictorSetName, 0), 0);
  check_exclusion(checked_set(registry, tavio::kPlotPlotResponseSetName, 1), 1);
  return 0;
}
