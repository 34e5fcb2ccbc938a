// SPDX-License-Identifier: GPL-3.0-or-later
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
    list->add(std::move(plot));
    if (entry.selected) list->select(list->size() - 1);
  }
  PlotList& result = *list;
  const PlotSetType type =
      name == kPlotBufferSetName ? PlotSetType::kPlotBuffer : PlotSetType::kPlotPlot;
  sets.add(std::make_unique<PlotSet>(std::move(list), nullptr, type, name));
  return result;
}

void select_only(PlotList& plots, const std::vector<bool>& selected) {
  for (std::size_t i = 0; i < plots.size(); ++i) {
    if (selected[i]) {
      plots.select(plots.indexAt(i));
    } else {
      plots.deselect(plots.indexAt(i));
    }
  }
}

void write_column_names(const Observer& observer, std::ostream& out) {
  std::vector<AggregatedColumn> columns;
  observer.report_columns(columns);
  for (const AggregatedColumn& column : columns) out << column.name << ',';
}

void write_column_values(const Observer& observer, std::ostream& out) {
  std::vector<AggregatedColumn> columns;
  observer.report_columns(columns);
  for (const AggregatedColumn& column : columns) {
    if (column.value) {
      out << *column.value << ',';
    } else {
      out << "INVALID,";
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
