// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/plot_plot_reader.h"

#include <memory>
#include <string_view>
#include <utility>

#include "base/file_fault.h"
#include "base/logging.h"
#include "base/tavio_exception.h"
#include "input/data_file.h"
#include "spatial/coordinate_list.h"
#include "input/plot_coordinates.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"

namespace tavio {

namespace {

// Message openings of the operations, "InputReader::<operation>() ".
constexpr std::string_view kPlotPlotOperation = "create_plots_and_variables";
constexpr std::string_view kPlotPlot = "InputReader::create_plots_and_variables() ";
constexpr std::string_view kPlotDistances = "InputReader::calculate_plot_distances() ";

// The role as the logs write it: 0 for the predictor file, 1 for the
// response file.
int roleCode(PlotRole role) { return static_cast<int>(role); }

// The value fields of a used Plot-Plot line: the first one, which the
// analysis uses, must be numeric; a later malformed one is logged and skipped.
// Returns the number of value fields.
std::size_t addPlotPlotValues(FieldSplitter& fields, Plot& plot, PlotRole role,
                              std::string_view path, std::size_t line, TextAfterNumbers& notes) {
  bool first = true;
  std::size_t values = 0;
  while (const auto field = fields.next()) {
    ++values;
    const auto value = readNumber(*field, Sign::kMinusAllowed, notes, line);
    if (!value) {
      Logging::error("InputReader::create_plots_and_variables(", path,
                     ") malformed value: ", *field);
      if (first) break;
      continue;
    }
    if (role == PlotRole::kPredictor) {
      plot.addPredictorVariable(Variable(kPredictorName, *value));
    } else {
      plot.addResponseVariable(Variable(kResponseName, *value));
    }
    first = false;
  }
  if (first) {
    throw TavioException(kPlotPlot, "the plot '", plot.getId(), "' in file '", path,
                         "' has no numeric first value!")
        .with_detail("line ", line + 1, " of '", path,
                     "'; each plot's line reads id;x;y;value, with a number as value (a point as "
                     "decimal separator)");
  }
  return values;
}

}  // namespace

PlotPlotReader::PlotPlotReader(PlotData& data, CoordinateKind kind)
    : builder_(data), kind_(kind) {}

void PlotPlotReader::readPlotVariables(const std::string& path, PlotRole role) {
  Logging::debug("InputReader::readPlotVariables(", path, ",", roleCode(role), ") ...");
  create_plots_and_variables(path, role);
  calculate_plot_distances(role);
  Logging::debug("InputReader::readPlotVariables(", path, ") DONE.");
}

void PlotPlotReader::create_plots_and_variables(const std::string& path, PlotRole role) {
  Logging::debug("InputReader::create_plots_and_variables(", path, ",", roleCode(role),
                 ") ...");
  const std::unique_ptr<DataFile> loaded = DataFile::load(path);
  if (loaded == nullptr) {
    throw TavioException(kPlotPlot, "cannot open file '", path, "'.")
        .with_detail(unreadable_file_detail(path));
  }
  const DataFile& data = *loaded;
  PlotList& plots = *builder_.addPlotSet(PlotSetType::kPlotPlot, role).getPlots();
  plots.reserve(data.lineCount());
  SurplusFields surplus;
  TextAfterNumbers notes;
  for (std::size_t line = 0; line < data.lineCount(); ++line) {
    FieldSplitter fields(data.line(line));
    const auto coordinates =
        readPlotCoordinates(fields, kind_, kPlotPlotOperation, path, line + 1, notes);
    if (!coordinates) continue;
    auto plot = std::make_unique<Plot>(coordinates->id, coordinates->x, coordinates->y);
    Plot& added = *plot;
    plots.add(std::move(plot));
    if (addPlotPlotValues(fields, added, role, path, line, notes) > 1) surplus.count(line);
  }
  notes.warn(kPlotPlotOperation, path);
  surplus.warn(kPlotPlotOperation, path, "the id, the two coordinates and the value");
  // A set without plots would give runs without a sample and a run that
  // reports success with nothing computed.
  if (plots.size() == 0) {
    throw TavioException(kPlotPlot, "the file '", path,
                         "' has no line with a plot id and two coordinates!");
  }
  warnOfDegreeLikeCoordinates(plots, kind_, path);
  Logging::debug("InputReader::create_plots_and_variables(", path, ") DONE.");
}

void PlotPlotReader::readLayerPlots(const LayerContents& layer, PlotRole role) {
  PlotList& plots = *builder_.addPlotSet(PlotSetType::kPlotPlot, role).getPlots();
  plots.reserve(layer.plots.size());
  for (const LayerPlot& read : layer.plots) {
    auto plot = std::make_unique<Plot>(read.id, read.x, read.y);
    if (role == PlotRole::kPredictor) {
      plot->addPredictorVariable(Variable(kPredictorName, read.value));
    } else {
      plot->addResponseVariable(Variable(kResponseName, read.value));
    }
    plots.add(std::move(plot));
  }
  if (layer.crs_wkt.empty()) warnOfDegreeLikeCoordinates(plots, kind_, layer.source.file);
  calculate_plot_distances(role);
}

void PlotPlotReader::calculate_plot_distances(PlotRole role) {
  Logging::debug("InputReader::assign_distances(", roleCode(role), ") ...");
  const std::string_view name = plotSetName(PlotSetType::kPlotPlot, role);
  PlotSet* set = builder_.plotSetList().getPlotSet(name);
  if (set == nullptr || set->getPlots() == nullptr) {
    throw TavioException(kPlotDistances, "cannot find PlotSet for ", name, " variables.");
  }
  set->setDistances(std::make_unique<CoordinateList>(*set->getPlots(), kind_));
  Logging::debug("InputReader::assign_distances() DONE.");
}

}  // namespace tavio
