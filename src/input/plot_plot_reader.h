// SPDX-License-Identifier: GPL-3.0-or-later
// PlotPlotReader builds the plot data model from the two files of Plot-Plot
// data: plots with coordinates and their predictor (or response) values,
// one plot per line. Each file becomes a plot set of its own,
// "Plot_Plot_Predictor" or "Plot_Plot_Response", whose distances are
// computed from the coordinates.
//
// A line is used when it has an id and two coordinates that look numeric;
// any other line is passed over silently. A used line without a numeric
// first value, or with a coordinate that is not a finite number (or, for
// longitude/latitude, out of range), ends the run with a TavioException
// naming the file and the plot. Log lines and
// messages carry the "InputReader::" prefix of the input reader as a whole.
//
// The reader builds into the run's PlotData, which owns what it creates.
#ifndef TAVIO_INPUT_PLOT_PLOT_READER_H_
#define TAVIO_INPUT_PLOT_PLOT_READER_H_

#include <string>

#include "input/layer_reader.h"
#include "input/plot_set_builder.h"
#include "model/coordinate_kind.h"

namespace tavio {

class PlotPlotReader {
 public:
  // Coordinates of `kind` (planar unless said otherwise).
  explicit PlotPlotReader(PlotData& data, CoordinateKind kind = CoordinateKind::kPlanar);
  PlotPlotReader(const PlotPlotReader&) = delete;
  PlotPlotReader& operator=(const PlotPlotReader&) = delete;

  // The predictor or the response file; the logs write the role as its
  // code (0 or 1).
  //
  // create_plots_and_variables, then calculate_plot_distances.
  void readPlotVariables(const std::string& path, PlotRole role);
  // Builds the plot set of the role, with its plots and values, from the file.
  void create_plots_and_variables(const std::string& path, PlotRole role);
  // Gives the plot set of the role its distances, computed from the plots'
  // coordinates; throws when the plot data holds no such set.
  void calculate_plot_distances(PlotRole role);
  // Builds the plot set of the role from a layer's plots, each with its
  // value, and gives it its distances.
  void readLayerPlots(const LayerContents& layer, PlotRole role);

 private:
  PlotSetBuilder builder_;
  CoordinateKind kind_;
};

}  // namespace tavio

#endif  // TAVIO_INPUT_PLOT_PLOT_READER_H_
