// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinates of plots as the data files give them: the id and the two
// coordinate fields that open a line, read for the configured kind of
// coordinates. Plot-Plot files and the Plot-Buffer coordinate file (one line
// "id;x;y" per plot) are read through it alike. With longitude/latitude
// coordinates, a longitude outside -180..180 or a latitude outside -90..90
// ends the run, since no geodesic distance can be computed from it.
#ifndef TAVIO_INPUT_PLOT_COORDINATES_H_
#define TAVIO_INPUT_PLOT_COORDINATES_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "input/data_file.h"
#include "model/coordinate_kind.h"

namespace tavio {

class PlotList;

// A plot line's id (a view into the line) and its coordinates.
struct PlotCoordinates {
  std::string_view id;
  double x;
  double y;
};

// Reads the id and the coordinates from the start of `fields`, which then
// stand at the line's next field. A line is a plot line when it has an id
// and two coordinates that look numeric; for any other line (a title line
// such as ID;X;Y) the result is nullopt. A coordinate that looks numeric but
// is not a finite number is logged as "InputReader::<operation>(<path>)
// malformed coordinate: <field>" and, as a longitude or latitude out of
// range, ends the run with a TavioException opening with
// "InputReader::<operation>() " that names the plot and the file, with a
// detail naming the line (1-based `line`) and the form expected. A
// coordinate whose text goes on after its number is counted in `notes`.
std::optional<PlotCoordinates> readPlotCoordinates(FieldSplitter& fields, CoordinateKind kind,
                                                   std::string_view operation,
                                                   std::string_view path, std::size_t line,
                                                   TextAfterNumbers& notes);

// Planar coordinates of which every x lies within -180..180 and every y
// within -90..90 look like longitude and latitude in degrees, whose planar
// distances mean nothing. For such plots (at least one) read as planar,
// writes one WARNING line naming the file and the setting that reads them as
// degrees.
void warnOfDegreeLikeCoordinates(const PlotList& plots, CoordinateKind kind,
                                 std::string_view path);

// Every plot line of a Plot-Buffer coordinate file, in file order; an id
// that occurs twice ends the run with a TavioException naming it and the
// file. Coordinates that go on with other text, and lines with more fields
// than the id and the coordinates (a decimal comma splits a coordinate in
// two), are reported with one WARNING line each for the file.
std::vector<PlotCoordinates> readCoordinateFile(const DataFile& data, CoordinateKind kind);

}  // namespace tavio

#endif  // TAVIO_INPUT_PLOT_COORDINATES_H_
