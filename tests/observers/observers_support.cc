#include "observers/observers_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/plot.h"
#include "model/plot_list.h"
#include "support/test_log.h"

namespace tavio::observers_test {


PlotList& add_plot_set(PlotSetList& sets, std::string_view name,
                       const std::vector<TestPlot>& plots) {
  auto list = std::make_unique<PlotList>();
  for (const TestPlot& entry : plots) {
    auto plot = std::make_unique<Plot>(entry.id);
    for (const double value : entry.predictors)
      plot->addPredictorVariable(Variable("predictor", value));
    plot->addResponseVariable(Variable("response", entry.response));
    if (entry.selected) plot->select();
    list->add(std::move(plot));
  }
  PlotList& result = *list;
  const int kind = name == kPlotBufferSetName ? kPlotBufferKind : kPlotPlotKind;
  sets.add(std::make_unique<PlotSet>(std::move(list), nullptr, kind, name));
  return result;
}

void select_only(PlotList& plots, const std::vector<bool>& selected) {
  for (std::size_t i = 0; i < plots.size(); ++i) {
    if (selected[i]) {
      plots.at(i).select();
    } else {
      plots.at(i).deselect();
    }
  }
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace tavio::observers_test
