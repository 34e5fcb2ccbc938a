// SPDX-License-Identifier: GPL-3.0-or-later
// PlotBufferReader checks the three files of Plot-Buffer data against each
// other and builds the plot data model from them: a distance matrix, a
// predictor file whose header gives the circular plot buffers' radii, and a
// response file. They become the plot set "Plot_Buffer" (plots in matrix
// header order, one distance per pair of plots), a SpatialContextList with
// one CircularPlotBuffer per radius, and each plot's predictor values (one
// per buffer) and response values. In place of the matrix, a coordinate
// file (one line id;x;y per plot) may give the plots, in line order, whose
// distances are then computed from the coordinates without any pair list.
//
// Each file is read from disk once and kept in memory while the steps that
// need it run; it is dropped when its last step is done. The distance matrix
// is the exception, being by far the largest: it stays open instead, only
// its header and the first field of each line are kept, and its rows are
// read again (on all cores) when their distances are parsed into a dense
// triangle. A number the
// analysis needs that is missing or malformed ends the run with a
// TavioException naming the file and the plot, after the documented ERROR
// line for the field; so does a matrix whose rows are not in header order or
// whose header repeats an id. Log lines and messages carry the
// "InputReader::" prefix of the input reader as a whole.
//
// The reader builds into the run's PlotData, which owns what it creates.
#ifndef TAVIO_INPUT_PLOT_BUFFER_READER_H_
#define TAVIO_INPUT_PLOT_BUFFER_READER_H_

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input/data_file.h"
#include "input/layer_reader.h"
#include "input/matrix_file.h"
#include "input/plot_coordinates.h"
#include "input/plot_set_builder.h"
#include "model/coordinate_kind.h"

namespace tavio {


class PlotBufferReader {
 public:
  // Coordinates of a coordinate file are of `kind` (planar unless said
  // otherwise).
  explicit PlotBufferReader(PlotData& data, CoordinateKind kind = CoordinateKind::kPlanar);
  PlotBufferReader(const PlotBufferReader&) = delete;
  PlotBufferReader& operator=(const PlotBufferReader&) = delete;
  ~PlotBufferReader();

  // The run calls these in this order.
  //
  // Checks the plot ids of the three files against the matrix header (and
  // the matrix rows' order); throws on the first fault.
  void validatePlotBufferDataSet(const std::string& matrix_path, const std::string& predictor_path,
                                 const std::string& response_path);
  // Checks that the matrix is square, creates the set "Plot_Buffer" with one
  // plot per header id and gives it one distance per pair of plots.
  void readPlotDistanceMatrix(const std::string& path);
  // With a coordinate file instead of the matrix, these two take the place
  // of the two above. Reads the coordinate file (a repeated id, a malformed
  // coordinate or a longitude/latitude out of range ends the run) and checks
  // the ids of the predictor and response files against its ids, with the
  // messages of the matrix check.
  void validatePlotCoordinateDataSet(const std::string& coordinates_path,
                                     const std::string& predictor_path,
                                     const std::string& response_path);
  // The same for the plots of a GIS layer, which must outlive the reading
  // of its coordinates; an id that occurs twice ends the run naming the
  // layer.
  void validatePlotLayerDataSet(const LayerContents& layer, const std::string& predictor_path,
                                const std::string& response_path);
  // Creates the set "Plot_Buffer" with one plot per line of the coordinate
  // file (or feature of the layer) validated before, whose distances come from the coordinates.
  void readPlotCoordinates(const std::string& path);
  // The predictor file: creates the buffers from its header, then each
  // plot's predictor values. The response file: each plot's response values.
  void readVariables(const std::string& path, PlotRole role);

 private:
  void verify_distance_matrix_symmetry(const std::string& path);
  void create_plots_from_distance_matrix(const std::string& path);
  void assign_distances(const std::string& path);
  void create_circular_plot_buffers(const std::string& path);
  void create_variables(const std::string& path, bool response);

  // The file at `path`, loaded on first use; when it cannot be read, throws
  // "<operation>cannot open file '<path>'.".
  const DataFile& file(const std::string& path, std::string_view operation);
  // The distance matrix file at `path`, opened on first use, likewise.
  const MatrixFile& matrixFile(const std::string& path, std::string_view operation);
  // Forgets the loaded copies of `path`.
  void release(const std::string& path);

  PlotSetBuilder builder_;
  std::unordered_map<std::string, std::unique_ptr<DataFile>> files_;
  std::unordered_map<std::string, std::unique_ptr<MatrixFile>> matrices_;
  CoordinateKind kind_;
  // The plots of the coordinate file between its validation and reading.
  std::vector<PlotCoordinates> coordinates_;
};

}  // namespace tavio

#endif  // TAVIO_INPUT_PLOT_BUFFER_READER_H_
