// SPDX-License-Identifier: GPL-3.0-or-later
// InputReader answers the run's configuration settings from the XML file
// (root element "Tavio", branches Configuration and PlotSet). The document is
// loaded once, in the constructor, and stays loaded for the whole run; every
// getter walks it anew from the root to one leaf element, checks the leaf's
// text and either returns the value or ends the run with a TavioException
// naming the getter and the tag. The getters keep no state, so they may be
// called any number of times and in any order; the run controller calls them
// in a fixed order, which decides which configuration fault is reported.
//
// The text of a leaf is the value of its first child node, with surrounding
// white space trimmed and inner runs of white space condensed to one blank,
// so a value written on its own indented line works.
#ifndef TAVIO_INPUT_INPUT_READER_H_
#define TAVIO_INPUT_INPUT_READER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/setting_value.h"
#include "input/layer_source.h"
#include "model/coordinate_kind.h"
#include "model/plot_set_type.h"
#include "settings/run_settings.h"
#include "statistics/moran.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace tavio {

class ConstraintList;

class InputReader {
 public:
  // The most distance constraints a run can number.
  static constexpr std::size_t kMaximumConstraints = 65535;

  // Loads the configuration file at
  // `configuration_path`; a file that cannot be opened, is not a regular
  // file or is not well-formed XML throws
  // "InputReader::InputReader could not read '<path>'!".
  explicit InputReader(const std::string& configuration_path);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;
  ~InputReader();

  // Integer settings: the leading run of decimal digits of a text that starts
  // with a digit. A value beyond the type's range (or the stated range) is
  // invalid.
  std::uint16_t getNumberOfIterations() const;        // 0 to 65535
  std::uint16_t getMaximumPlotsPerIteration() const;  // 0 to 65535
  int getDuplicateRetrials() const;                   // 0 to INT_MAX
  std::uint16_t getMaximumOrder() const;              // 1 to 5
  std::uint16_t getPercentage() const;                // 1 to 100
  // Configuration/Random_Seed, 0 to 4294967295; nullopt when the element is
  // absent (the generator is then seeded from the clock).
  std::optional<std::uint32_t> getRandomSeed() const;
  // Configuration/Log_Level: DEBUG, INFO or ERROR (or the same in lower
  // case); LogLevel::kDebug when the element is absent.
  LogLevel getLogLevel() const;
  // Configuration/Threads, 1 to 1024; nullopt when the element is absent
  // (the run then uses the processors the process may use).
  std::optional<std::uint16_t> getThreads() const;

  // Flags: true exactly for "yes" or "YES"; any other text gives false.
  bool getIncludeZeroRegression() const;
  bool getDuplicatesAllowedFlag() const;
  bool getUniqueEnforceFlag() const;
  bool getFunctionalStability() const;
  bool getStatistics() const;
  bool getWritePlots() const;
  // "yes"/"YES" give true, "no"/"NO" false; any other text, or none, is invalid.
  bool getTimeStamp() const;
  // Configuration/SpatialAutocorrelation/Enable, a flag as above; false when
  // the element is absent.
  bool getSpatialAutocorrelation() const;

  // Configuration/SpatialAutocorrelation/Weights: "inverse-distance" (also
  // when the element is absent) or "inverse-distance-squared"; any other
  // text is invalid.
  SpatialWeights getSpatialWeights() const;

  // Configuration/ScaleOfEffect/Enable, a flag as above; false when the
  // element is absent.
  bool getScaleOfEffect() const;

  // Configuration/FunctionalStability/Test: "documented" (also when the
  // element is absent) or "nested"; any other text is invalid.
  FunctionalStabilityTest getFunctionalStabilityTest() const;

  // PlotSetType::kPlotBuffer for "Plot-Buffer", "PLOT-BUFFER", "plot-buffer"; kPlotPlot for
  // "Plot-Plot", "PLOT-PLOT", "plot-plot"; any other text is invalid.
  PlotSetType getPlotSetType() const;

  // PlotSet/Coordinates: kPlanar for "planar" or "PLANAR" (and when the
  // element is absent), kLonLat for "lonlat" or "LONLAT"; any other text is
  // invalid.
  CoordinateKind getCoordinates() const;
  // Whether PlotSet/Coordinates is present; without it, a GIS layer's CRS
  // decides what the coordinates mean.
  bool hasCoordinates() const;

  // PlotSet/Pairing, for Plot-Plot data: kOrder for "order" or "ORDER" (and
  // when the element is absent), kId for "id" or "ID"; any other text is
  // invalid.
  PlotPairing getPairing() const;

  // PlotSet/Target_CRS, the CRS every GIS layer is reprojected to, as the
  // user wrote it (EPSG:3035, a WKT or PROJ text); nullopt when absent.
  std::optional<std::string> getTargetCrs() const;

  // Where the distances of Plot-Buffer data come from: the distance matrix
  // (PlotSet/InputFiles/Plot_Distances), the plots' coordinates
  // (PlotSet/InputFiles/Plot_Coordinates) or a GIS layer of the plots
  // (PlotSet/InputFiles/Plot_Layer). Exactly one of the three elements must
  // be present; two, or none, is a configuration fault naming them.
  enum class DistanceSource { kMatrix, kCoordinates, kLayer };
  DistanceSource getPlotBufferDistanceSource() const;

  // Whether the plots of `role` come from a GIS layer, its element
  // (Predictor_Layer, Response_Layer, Plot_Layer) being present. A
  // predictor or response layer beside the data file element of its role
  // is a configuration fault naming both.
  bool hasLayer(LayerRole role) const;
  // The layer element of `role`: File and Id_Field, and for the predictor
  // and response layers Value_Field, are required; Layer is optional.
  LayerSource getLayer(LayerRole role) const;

  // PlotSet/OutputFiles/WritePlots_Layer, a flag; false when the element is
  // absent. Plot-Buffer plots from a distance matrix have no position to
  // map, so yes is then a configuration fault.
  bool getWritePlotsLayer() const;

  // File names and the output base name, taken as they stand.
  std::string getPlotCoordinatesFileName() const;
  std::string getDistanceMatrixFileName() const;
  std::string getPredictorVariablesFileName() const;
  std::string getResponseVariablesFileName() const;
  std::string getOutputBaseName() const;

  // A new list of the PlotSet/Constraints distance constraints, in document
  // order, all sharing the Multiplier and SampleType of the file. The reader
  // owns it (and every list made by earlier calls) for its whole life.
  // A non-numeric distance is reported as an ERROR line and skipped; more
  // than kMaximumConstraints usable distances end the run.
  ConstraintList& getConstraints();

  // Every setting of the configuration as the getters read it, in document
  // order: the text of the first element of each path that holds no element,
  // and the texts of all the distances (the children of the first Distance
  // element) as one list.
  std::vector<SettingRead> getSettingsRead() const;

 private:
  std::unique_ptr<tinyxml2::XMLDocument> document_;
  std::vector<std::unique_ptr<ConstraintList>> constraint_lists_;
};

}  // namespace tavio

#endif  // TAVIO_INPUT_INPUT_READER_H_
