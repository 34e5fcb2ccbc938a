#include "observers/observers_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/plot.h"
#include "model/plot_list.h"
#include "support/test_log.h"

namespace tavio::observers_test {

namespace {

const std::filesystem::path& kLogFile = testing_support::test_log_path();

std::uintmax_t log_size() {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(kLogFile, ignored);
  return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

}  // namespace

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

LogTail::LogTail() : start_(log_size()) {}

std::string LogTail::text() const {
  std::ifstream in(kLogFile, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(start_));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int LogTail::count(std::string_view piece) const {
  int found = 0;
  for (const std::string& line : lines_of(text())) found += line.find(piece) != std::string::npos;
  return found;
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
