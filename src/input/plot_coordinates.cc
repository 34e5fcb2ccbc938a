// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/plot_coordinates.h"

#include <cmath>
#include <unordered_map>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

namespace {

constexpr std::string_view kCoordinateFileOperation = "read_plot_coordinates";

// A coordinate field that looks numeric must hold a finite number.
double coordinate(std::string_view field, std::string_view id, std::string_view operation,
                  std::string_view path, std::size_t line, TextAfterNumbers& notes) {
  const auto value = readNumber(field, Sign::kMinusAllowed, notes, line - 1);
  if (!value) {
    Logging::error("InputReader::", operation, "(", path, ") malformed coordinate: ", field);
    throw TavioException("InputReader::", operation, "() the coordinate '", field,
                         "' of the plot '", id, "' in file '", path, "' is not a finite number!")
        .with_detail("file '", path, "', line ", line,
                     ": a coordinate must be a finite decimal number such as 12.5 or -3.25e2");
  }
  return *value;
}

void checkRange(std::string_view what, std::string_view field, double value, int limit,
                std::string_view id, std::string_view operation, std::string_view path,
                std::size_t line) {
  if (value >= -limit && value <= limit) return;
  throw TavioException("InputReader::", operation, "() the ", what, " '", field, "' of the plot '",
                       id, "' in file '", path, "' lies outside -", limit, "..", limit,
                       " degrees!")
      .with_detail("file '", path, "', line ", line,
                   ": with PlotSet/Coordinates lonlat a plot line is id;longitude;latitude, the "
                   "longitude within -180..180 and the latitude within -90..90 degrees");
}

}  // namespace

std::optional<PlotCoordinates> readPlotCoordinates(FieldSplitter& fields, CoordinateKind kind,
                                                   std::string_view operation,
                                                   std::string_view path, std::size_t line,
                                                   TextAfterNumbers& notes) {
  const auto id = fields.next();
  const auto x = fields.next();
  const auto y = fields.next();
  if (!y || !looksNumeric(*x, Sign::kMinusAllowed) || !looksNumeric(*y, Sign::kMinusAllowed)) {
    return std::nullopt;
  }
  const PlotCoordinates plot{*id, coordinate(*x, *id, operation, path, line, notes),
                             coordinate(*y, *id, operation, path, line, notes)};
  if (kind == CoordinateKind::kLonLat) {
    checkRange("longitude", *x, plot.x, 180, *id, operation, path, line);
    checkRange("latitude", *y, plot.y, 90, *id, operation, path, line);
  }
  return plot;
}

void warnOfDegreeLikeCoordinates(const PlotList& plots, CoordinateKind kind,
                                 std::string_view path) {
  if (kind != CoordinateKind::kPlanar || plots.size() == 0) return;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    const Plot& plot = plots.byIndex(i);
    if (!(std::abs(plot.getX()) <= 180 && std::abs(plot.getY()) <= 90)) return;
  }
  Logging::warning("InputReader::check_coordinates() every plot in file '", path,
                   "' has x within -180..180 and y within -90..90, as longitude and latitude in "
                   "degrees would; they are read as planar coordinates, so distances are in "
                   "their units. Set PlotSet/Coordinates to lonlat for geodesic distances in "
                   "metres.");
}

std::vector<PlotCoordinates> readCoordinateFile(const DataFile& data, CoordinateKind kind) {
  std::vector<PlotCoordinates> plots;
  std::unordered_map<std::string_view, std::size_t> line_of_id;
  TextAfterNumbers notes;
  SurplusFields surplus;
  for (std::size_t line = 0; line < data.lineCount(); ++line) {
    FieldSplitter fields(data.line(line));
    const auto plot =
        readPlotCoordinates(fields, kind, kCoordinateFileOperation, data.path(), line + 1, notes);
    if (!plot) continue;
    if (fields.next()) surplus.count(line);
    const auto [first, added] = line_of_id.emplace(plot->id, line + 1);
    if (!added) {
      throw TavioException("InputReader::validateDataSet() the plotID '", plot->id,
                           "' occurs more than once in the coordinate file '", data.path(), "'!")
          .with_detail("file '", data.path(), "': line ", line + 1, " repeats the plot id of line ",
                       first->second);
    }
    plots.push_back(*plot);
  }
  notes.warn(kCoordinateFileOperation, data.path());
  surplus.warn(kCoordinateFileOperation, data.path(), "the id and the two coordinates");
  return plots;
}

}  // namespace tavio
