// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of the real program on plots given by coordinates: Plot-Buffer data
// from a coordinate file instead of the distance matrix, longitude/latitude
// coordinates with geodesic distances, and the faults of both settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "model/distance.h"
#include "model/geodesic_distance.h"

namespace tavio::e2e {
namespace {

struct Site {
  std::string id;
  double x;
  double y;
};

std::string exact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Plots in random order with a few exact twins in position (distance 0),
// planar within 0..2000 or longitude/latitude across the antimeridian.
std::vector<Site> randomSites(bool lonlat, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Site> sites;
  for (int i = 0; i < 60; ++i) {
    const double u = unit(random);
    const double v = unit(random);
    Site site{"S" + std::to_string(1000 - 7 * i), lonlat ? std::fmod(359.9 + u * 0.2, 360) - 180
                                                            : u * 2000,
              lonlat ? 64 + v * 0.1 : v * 2000};
    if (i % 15 == 14) {
      site.x = sites.front().x;
      site.y = sites.front().y;
    }
    sites.push_back(site);
  }
  return sites;
}

double distanceOf(const Site& a, const Site& b, bool lonlat) {
  return lonlat ? geodesicDistance(a.x, a.y, b.x, b.y) : planarDistance(a.x, a.y, b.x, b.y);
}

// The predictor and response files of the sites, and both forms of their
// distances: coordinates.csv and a matrix.csv of the same distances, written
// so that they read back exactly.
void writeSites(const ScratchDirectory& directory, const std::vector<Site>& sites, bool lonlat) {
  std::string coordinates = "ID;X;Y\n";
  std::string matrix = "ID";
  std::string predictors = "ID;100;250;500\n";
  std::string responses;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const Site& site = sites[i];
    coordinates += site.id + ";" + exact(site.x) + ";" + exact(site.y) + "\n";
    matrix += ";" + site.id;
    const double value = static_cast<double>((i * 37) % 23);
    predictors += site.id + ";" + exact(value) + ";" + exact(value * 0.5 + 1) + ";" +
                  exact(value * 0.25 - 2) + "\n";
    responses += site.id + ";" + exact(static_cast<double>((i * 11) % 17) + value * 0.3) + "\n";
  }
  matrix += "\n";
  for (const Site& a : sites) {
    matrix += a.id;
    for (const Site& b : sites) matrix += ";" + exact(&a == &b ? 0 : distanceOf(a, b, lonlat));
    matrix += "\n";
  }
  directory.write("coordinates.csv", coordinates);
  directory.write("matrix.csv", matrix);
  directory.write("predictors.csv", predictors);
  directory.write("responses.csv", responses);
}

const std::string kFromMatrix =
    "<Plot_Distances>matrix.csv</Plot_Distances>"
    "<Predictor_Variables>predictors.csv</Predictor_Variables>"
    "<Response_Variables>responses.csv</Response_Variables>";
const std::string kFromCoordinates =
    "<Plot_Coordinates>coordinates.csv</Plot_Coordinates>"
    "<Predictor_Variables>predictors.csv</Predictor_Variables>"
    "<Response_Variables>responses.csv</Response_Variables>";

TEST(CoordinatesTest, PlotBufferResultsFromCoordinatesEqualThoseFromTheMatrix) {
  for (const bool lonlat : {false, true}) {
    for (const std::string sample_type : {"outside", "inside"}) {
      SCOPED_TRACE(std::string(lonlat ? "lonlat " : "planar ") + sample_type);
      ScratchDirectory directory;
      const std::vector<Site> sites = randomSites(lonlat, lonlat ? 11 : 12);
      writeSites(directory, sites, lonlat);
      ConfigurationText configuration;
      configuration.iterations = "40";
      configuration.maximum_plots = "8";
      configuration.duplicates_allowed = sample_type == "inside" ? "yes" : "no";
      configuration.retrials = "50";
      configuration.coordinates = lonlat ? "lonlat" : "planar";
      configuration.sample_type = sample_type;
      // Thresholds at distances that occur, so that ties at exactly d matter,
      // and the distance 0 of the twins.
      configuration.distances = "<Value>0</Value><Value>" +
                                exact(distanceOf(sites[3], sites[8], lonlat)) + "</Value><Value>" +
                                exact(distanceOf(sites[5], sites[40], lonlat)) + "</Value>";
      configuration.base_name = "matrix";
      configuration.input_files = kFromMatrix;
      directory.write("matrix.xml", configuration.text());
      configuration.base_name = "coordinates";
      configuration.input_files = kFromCoordinates;
      directory.write("coordinates.xml", configuration.text());
      const RunResult from_matrix = run_in(directory.path(), {"matrix.xml"});
      ASSERT_EQ(from_matrix.exit_status, 0) << from_matrix.console;
      ASSERT_EQ(run_in(directory.path(), {"coordinates.xml"}).exit_status, 0);
      for (const std::string kind : {"_raw.csv", "_aggr.csv", "_plots.csv"}) {
        const std::string expected = directory.read("matrix" + kind);
        EXPECT_GT(lines_of(expected).size(), 3u) << kind;
        EXPECT_EQ(directory.read("coordinates" + kind), expected) << kind;
      }
    }
  }
}

struct FaultCase {
  const char* label;
  std::string type;
  std::string coordinates;
  std::string input_files;
  std::string coordinate_file;  // written as coordinates.csv
  std::string message;          // the exception's text, without "TavioException: "
  std::string detail = {};      // the DETAIL line's text, when there is one to check
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.label; }

class CoordinateFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(CoordinateFaultTest, EndsTheRunWithItsMessage) {
  const FaultCase& fault = GetParam();
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  directory.write("coordinates.csv", fault.coordinate_file);
  directory.write("plots.csv", fault.coordinate_file);
  ConfigurationText configuration;
  configuration.type = fault.type;
  configuration.coordinates = fault.coordinates;
  configuration.input_files = fault.input_files;
  directory.write("config.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"config.xml"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.console.find("TavioException: " + fault.message + "\n"), std::string::npos)
      << result.console;
  if (!fault.detail.empty()) {
    const std::size_t detail = result.console.find("\nDETAIL [");
    ASSERT_NE(detail, std::string::npos) << result.console;
    EXPECT_NE(result.console.find("] " + fault.detail + "\n", detail), std::string::npos)
        << result.console;
  }
  EXPECT_FALSE(directory.exists("out_raw.csv"));
}

const std::string kThreePlots = "P1;0;0\nP2;120.5;0\nP3;0;300\n";
const std::string kVariables =
    "<Predictor_Variables>predictors.csv</Predictor_Variables>"
    "<Response_Variables>responses.csv</Response_Variables>";
const std::string kPlotPlotFiles =
    "<Predictor_Variables>plots.csv</Predictor_Variables>"
    "<Response_Variables>plots.csv</Response_Variables>";

INSTANTIATE_TEST_SUITE_P(
    Faults, CoordinateFaultTest,
    testing::Values(
        FaultCase{"unknown_kind", "Plot-Plot", "degrees", kPlotPlotFiles, "P1;1;2;3\n",
                  "InputReader::getCoordinates() invalid value for tag 'Coordinates'"},
        FaultCase{"matrix_and_coordinates", "Plot-Buffer", "",
                  kFromMatrix + "<Plot_Coordinates>coordinates.csv</Plot_Coordinates>",
                  kThreePlots,
                  "InputReader::getPlotBufferDistanceSource() Plot-Buffer data need exactly one "
                  "of the tags 'Plot_Distances' and 'Plot_Coordinates', not both!"},
        FaultCase{"neither_matrix_nor_coordinates", "Plot-Buffer", "", kVariables, kThreePlots,
                  "InputReader::getPlotDistanceMatrixFileName()'Plot_Distances' File not found!",
                  "'Tavio/PlotSet/InputFiles' holds no element 'Plot_Distances'; Plot-Buffer "
                  "data take their distances from the distance matrix named there, or else from "
                  "the id;x;y lines of the file named in 'PlotSet/InputFiles/Plot_Coordinates', "
                  "or from a GIS layer given as 'Plot_Layer' with File and Id_Field"},
        FaultCase{"coordinate_file_without_name", "Plot-Buffer", "",
                  "<Plot_Coordinates/>" + kVariables, kThreePlots,
                  "InputReader::getPlotCoordinatesFileName() no filename for tag "
                  "'Plot_Coordinates'"},
        FaultCase{"plot_plot_longitude_out_of_range", "Plot-Plot", "lonlat", kPlotPlotFiles,
                  "ID;LON;LAT;V\nP1;10;20;1\nP2;180.5;20;2\n",
                  "InputReader::create_plots_and_variables() the longitude '180.5' of the plot "
                  "'P2' in file 'plots.csv' lies outside -180..180 degrees!"},
        FaultCase{"plot_buffer_latitude_out_of_range", "Plot-Buffer", "lonlat", kFromCoordinates,
                  "P1;10;20\nP2;-180;-90.01\nP3;180;90\n",
                  "InputReader::read_plot_coordinates() the latitude '-90.01' of the plot 'P2' in "
                  "file 'coordinates.csv' lies outside -90..90 degrees!",
                  "file 'coordinates.csv', line 2: with PlotSet/Coordinates lonlat a plot line is "
                  "id;longitude;latitude, the longitude within -180..180 and the latitude within "
                  "-90..90 degrees"},
        FaultCase{"coordinate_id_unknown_to_the_predictors", "Plot-Buffer", "", kFromCoordinates,
                  "P1;0;0\nP2;1;1\nP4;2;2\n",
                  "InputReader::validateDataSet(): the plotID 'P3' in the predicor variables "
                  "seems wrong!"},
        FaultCase{"coordinate_file_missing_a_plot", "Plot-Buffer", "", kFromCoordinates,
                  "P1;0;0\nP2;1;1\nP3;2;2\nP4;3;3\n",
                  "InputReader::validatePlotBufferDataSet(): # of predicor variables does not "
                  "match # of plots in distance matrix!"},
        FaultCase{"coordinate_id_repeated", "Plot-Buffer", "", kFromCoordinates,
                  "P1;0;0\nP2;1;1\nP1;2;2\n",
                  "InputReader::validateDataSet() the plotID 'P1' occurs more than once in the "
                  "coordinate file 'coordinates.csv'!",
                  "file 'coordinates.csv': line 3 repeats the plot id of line 1"},
        FaultCase{"coordinate_not_finite", "Plot-Buffer", "", kFromCoordinates,
                  "P1;0;0\nP2;1e999;1\nP3;2;2\n",
                  "InputReader::read_plot_coordinates() the coordinate '1e999' of the plot 'P2' "
                  "in file 'coordinates.csv' is not a finite number!"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tavio::e2e
