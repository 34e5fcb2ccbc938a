// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of the real program on GIS layers and on co-located plots paired by
// id: R's meuse survey (zinc and elevation measured on the same 155 points)
// as one layer read twice, the same points in several formats and CRS
// against the semicolon files, the samples' GeoPackage, and every refusal
// with its message. The layers are made with GDAL's ogr2ogr from the
// committed meuse export, or written as GeoJSON text; without ogr2ogr the
// tests that need it are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "model/distance.h"

namespace tavio::e2e {
namespace {

const std::string kSamplesLayer = "<WritePlots_Layer>yes</WritePlots_Layer>";
const std::string kMeuse = std::string(TAVIO_SOURCE_DIR) + "/tests/e2e/data/meuse.csv";

struct MeusePoint {
  std::string id;
  double x;
  double y;
};

bool have_ogr2ogr() { return std::system("command -v ogr2ogr >/dev/null 2>&1") == 0; }

#define SKIP_WITHOUT_OGR2OGR() \
  if (!have_ogr2ogr()) GTEST_SKIP() << "ogr2ogr (Debian's gdal-bin) is not installed"

// Runs `script` in the directory; fails the test when it does not succeed.
void shell(const ScratchDirectory& directory, const std::string& script) {
  const RunResult result = run_script_in(directory.path(), script + " 2>&1");
  ASSERT_EQ(result.exit_status, 0) << script << "\n" << result.console;
}

// meuse.csv (id;x;y;zinc;elev, EPSG:28992) and meuse.gpkg, its layer
// "meuse" with integer ids and numeric fields.
void write_meuse_layer(const ScratchDirectory& directory) {
  std::ifstream in(kMeuse);
  std::stringstream text;
  text << in.rdbuf();
  directory.write("meuse.csv", text.str());
  shell(directory,
        "ogr2ogr -f GPKG meuse.gpkg meuse.csv -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y "
        "-oo AUTODETECT_TYPE=YES -a_srs EPSG:28992 -nln meuse");
}

std::vector<MeusePoint> meuse_points() {
  std::ifstream in(kMeuse);
  std::string line;
  std::getline(in, line);
  std::vector<MeusePoint> points;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string id, x, y;
    std::getline(fields, id, ';');
    std::getline(fields, x, ';');
    std::getline(fields, y, ';');
    points.push_back({id, std::stod(x), std::stod(y)});
  }
  return points;
}

// A layer element of `role` on `file`.
std::string layer(const std::string& role, const std::string& file, const std::string& id,
                  const std::string& value, const std::string& more = "") {
  return "<" + role + "><File>" + file + "</File>" + more + "<Id_Field>" + id + "</Id_Field>" +
         (value.empty() ? "" : "<Value_Field>" + value + "</Value_Field>") + "</" + role + ">";
}

std::string meuse_layers(const std::string& file) {
  return layer("Predictor_Layer", file, "id", "elev") + layer("Response_Layer", file, "id", "zinc");
}

ConfigurationText plot_plot_configuration() {
  ConfigurationText configuration;
  configuration.type = "Plot-Plot";
  configuration.iterations = "30";
  configuration.maximum_plots = "20";
  configuration.functional_stability = "no";
  configuration.distances = "<Value>100</Value><Value>400</Value>";
  return configuration;
}

// The raw line's pairs "P_a/R_b", as (a, b).
std::vector<std::pair<std::string, std::string>> pairs_of(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& field : fields_of(line)) {
    const std::size_t slash = field.find("/R_");
    if (field.rfind("P_", 0) != 0 || slash == std::string::npos) continue;
    pairs.emplace_back(field.substr(2, slash - 2), field.substr(slash + 3));
  }
  return pairs;
}

TEST(GisLayersTest, MeusePairedByIdGivesRsCorrelationAndSamplesOfCoLocatedPlots) {
  SKIP_WITHOUT_OGR2OGR();
  ScratchDirectory directory;
  write_meuse_layer(directory);
  ConfigurationText configuration = plot_plot_configuration();
  configuration.plot_set_settings = "<Pairing>id</Pairing>";
  configuration.input_files = meuse_layers("meuse.gpkg");
  configuration.maximum_plots = "200";
  configuration.duplicates_allowed = "yes";
  configuration.distances = "<Value>0</Value><Value>100</Value><Value>250</Value>"
                            "<Value>500</Value><Value>1000</Value>";
  directory.write("config.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"config.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  EXPECT_EQ(result.console.find("WARNING"), std::string::npos) << result.console;

  std::map<std::string, MeusePoint> points;
  for (const MeusePoint& point : meuse_points()) points[point.id] = point;
  const std::vector<std::string> lines = lines_of(directory.read("out_raw.csv"));
  ASSERT_EQ(lines.size(), 1 + 5 * 30u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = fields_of(lines[i]);
    const double distance = std::stod(fields[5]);
    const auto pairs = pairs_of(lines[i]);
    ASSERT_EQ(pairs.size(), std::stoul(fields[10])) << lines[i];
    if (distance == 0) {
      // Every plot in the sample: cor(meuse$elev, meuse$zinc) in R is
      // -0.596631402924346.
      EXPECT_EQ(pairs.size(), 155u);
      EXPECT_EQ(fields[17], "-0.5966314029") << lines[i];
    }
    for (std::size_t a = 0; a < pairs.size(); ++a) {
      EXPECT_EQ(pairs[a].first, pairs[a].second) << lines[i];
      for (std::size_t b = a + 1; b < pairs.size(); ++b) {
        const MeusePoint& p = points.at(pairs[a].first);
        const MeusePoint& q = points.at(pairs[b].first);
        EXPECT_GT(planarDistance(p.x, p.y, q.x, q.y), distance) << lines[i];
      }
    }
  }
  const std::string record = directory.read("out_run.json");
  EXPECT_NE(record.find("\"distance_unit\": \"metres\""), std::string::npos);
  EXPECT_NE(record.find("\"layer\": \"meuse\""), std::string::npos);
  EXPECT_NE(record.find("\"features\": 155"), std::string::npos);
  EXPECT_NE(record.find("\"authority\": \"EPSG:28992\""), std::string::npos);
  EXPECT_NE(record.find("Amersfoort / RD New"), std::string::npos);
}

// The semicolon files of meuse, id;x;y;value, from `source`: a CSV with the
// columns X, Y, id, zinc and elev, as ogr2ogr writes a layer.
void write_semicolon_files(const ScratchDirectory& directory, const std::string& source) {
  std::ifstream in(directory.path(source));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> header;
  std::stringstream names(line);
  for (std::string name; std::getline(names, name, ',');) header.push_back(name);
  std::string predictors = "ID;X;Y;ELEV\n";
  std::string responses = "ID;X;Y;ZINC\n";
  while (std::getline(in, line)) {
    std::map<std::string, std::string> row;
    std::stringstream fields(line);
    for (const std::string& name : header) std::getline(fields, row[name], ',');
    const std::string place = row["id"] + ";" + row["X"] + ";" + row["Y"] + ";";
    predictors += place + row["elev"] + "\n";
    responses += place + row["zinc"] + "\n";
  }
  directory.write("predictors.csv", predictors);
  directory.write("responses.csv", responses);
}

struct FormatCase {
  const char* label;
  std::string make;         // shell commands making the layer from meuse.gpkg
  std::string coordinates;  // the Coordinates of both runs
  std::string input_files;  // the layer run's
  std::string csv_source;   // the CSV whose coordinates the semicolon files take
  bool warns = false;       // the layer has no CRS
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.label; }

class LayerFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(LayerFormatTest, GivesTheSamplesAndResultsOfTheSemicolonFiles) {
  SKIP_WITHOUT_OGR2OGR();
  const FormatCase& format = GetParam();
  ScratchDirectory directory;
  write_meuse_layer(directory);
  shell(directory, "ogr2ogr -f CSV planar.csv meuse.gpkg -lco GEOMETRY=AS_XY -lco STRING_QUOTING=IF_NEEDED && "
                   "ogr2ogr -f CSV lonlat.csv meuse.gpkg -t_srs EPSG:4326 -lco GEOMETRY=AS_XY -lco STRING_QUOTING=IF_NEEDED");
  shell(directory, format.make);
  write_semicolon_files(directory, format.csv_source);
  ConfigurationText configuration = plot_plot_configuration();
  configuration.coordinates = format.coordinates;
  configuration.base_name = "files";
  configuration.input_files =
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  directory.write("files.xml", configuration.text());
  configuration.base_name = "layers";
  configuration.input_files = format.input_files;
  directory.write("layers.xml", configuration.text());
  const RunResult files = run_in(directory.path(), {"files.xml"});
  ASSERT_EQ(files.exit_status, 0) << files.console;
  const RunResult layers = run_in(directory.path(), {"layers.xml"});
  ASSERT_EQ(layers.exit_status, 0) << layers.console;
  EXPECT_EQ(layers.console.find("has no CRS") != std::string::npos, format.warns)
      << layers.console;
  for (const std::string kind : {"_raw.csv", "_aggr.csv", "_plots.csv"}) {
    const std::string expected = directory.read("files" + kind);
    EXPECT_GE(lines_of(expected).size(), 3u) << kind;
    EXPECT_TRUE(directory.read("layers" + kind) == expected) << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LayerFormatTest,
    testing::Values(
        FormatCase{"geopackage_epsg28992", "true", "planar", meuse_layers("meuse.gpkg"),
                   "planar.csv"},
        FormatCase{"shapefile_epsg28992", "ogr2ogr -f 'ESRI Shapefile' meuse.shp meuse.gpkg", "",
                   meuse_layers("meuse.shp"), "planar.csv"},
        FormatCase{"flatgeobuf_epsg28992", "ogr2ogr -f FlatGeobuf meuse.fgb meuse.gpkg -lco SPATIAL_INDEX=NO",
                   "planar", meuse_layers("meuse.fgb"), "planar.csv"},
        FormatCase{"geojson_epsg4326",
                   "ogr2ogr -f GeoJSON meuse.geojson lonlat.csv -oo X_POSSIBLE_NAMES=X "
                   "-oo Y_POSSIBLE_NAMES=Y -oo AUTODETECT_TYPE=YES -a_srs EPSG:4326",
                   "lonlat", meuse_layers("meuse.geojson"), "lonlat.csv"},
        FormatCase{"csv_with_x_and_y_without_crs", "true", "", meuse_layers("planar.csv"),
                   "planar.csv", true}));

TEST(GisLayersTest, PlotLayerGivesThePlotBufferResultsOfTheCoordinateFile) {
  SKIP_WITHOUT_OGR2OGR();
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  directory.write("coordinates.csv", "id;x;y\nP1;180000;330000\nP2;180120.5;330000\n"
                                     "P3;180000;330300\n");
  shell(directory, "ogr2ogr -f GPKG plots.gpkg coordinates.csv -oo X_POSSIBLE_NAMES=x "
                   "-oo Y_POSSIBLE_NAMES=y -a_srs EPSG:28992 -nln plots");
  ConfigurationText configuration;
  configuration.distances = "<Value>100</Value><Value>200</Value>";
  configuration.base_name = "coordinates";
  const std::string variables =
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  configuration.input_files = "<Plot_Coordinates>coordinates.csv</Plot_Coordinates>" + variables;
  directory.write("coordinates.xml", configuration.text());
  configuration.base_name = "layer";
  configuration.input_files = layer("Plot_Layer", "plots.gpkg", "id", "") + variables;
  directory.write("layer.xml", configuration.text());
  ASSERT_EQ(run_in(directory.path(), {"coordinates.xml"}).exit_status, 0);
  const RunResult result = run_in(directory.path(), {"layer.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  for (const std::string kind : {"_raw.csv", "_aggr.csv", "_plots.csv"}) {
    EXPECT_TRUE(directory.read("layer" + kind) == directory.read("coordinates" + kind)) << kind;
  }
  EXPECT_NE(directory.read("layer_run.json").find("\"role\": \"Plot_Layer\""), std::string::npos);
}

// The samples' GeoPackage as CSV lines "X,Y,constraint,run,position,role,
// plot_id,value" in feature order.
std::vector<std::string> samples_layer_rows(const ScratchDirectory& directory,
                                            const std::string& file) {
  shell(directory, "ogr2ogr -f CSV samples.csv " + file +
                       " samples -lco GEOMETRY=AS_XY -lco STRING_QUOTING=IF_NEEDED -select constraint,run,position,role,plot_id,"
                       "value");
  std::vector<std::string> rows = lines_of(directory.read("samples.csv"));
  rows.erase(rows.begin());
  return rows;
}

TEST(GisLayersTest, SamplesLayerHoldsEverySampledPlotAtItsPosition) {
  SKIP_WITHOUT_OGR2OGR();
  ScratchDirectory directory;
  write_meuse_layer(directory);
  ConfigurationText configuration = plot_plot_configuration();
  configuration.iterations = "5";
  configuration.plot_set_settings = "<Pairing>id</Pairing>";
  configuration.input_files = meuse_layers("meuse.gpkg");
  configuration.output_settings = kSamplesLayer;
  directory.write("config.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"config.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  EXPECT_NE(result.console.find("out_plots.csv\nout_samples.gpkg\nout_run.json\n"),
            std::string::npos)
      << result.console;
  EXPECT_FALSE(directory.exists("out_samples.part.gpkg"));
  shell(directory, "ogrinfo -so out_samples.gpkg samples | grep -q 'Amersfoort / RD New'");

  std::map<std::string, MeusePoint> points;
  for (const MeusePoint& point : meuse_points()) points[point.id] = point;
  const std::vector<std::string> rows = samples_layer_rows(directory, "out_samples.gpkg");
  std::vector<std::string> expected;
  const std::vector<std::string> raw = lines_of(directory.read("out_raw.csv"));
  for (std::size_t i = 1; i < raw.size(); ++i) {
    const std::vector<std::string> fields = fields_of(raw[i]);
    const std::string constraint = fields[5] == "100" ? "1" : "2";
    int position = 0;
    for (const auto& [predictor, response] : pairs_of(raw[i])) {
      ++position;
      for (const auto& [role, id] : {std::pair{"predictor", predictor}, {"response", response}}) {
        const MeusePoint& point = points.at(id);
        std::ostringstream row;
        row << point.x << "," << point.y << "," << constraint << "," << fields[0] << ","
            << position << "," << role << "," << id << ",";
        expected.push_back(row.str());
      }
    }
  }
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, expected[i].size()), expected[i]) << i;
  }
}

TEST(GisLayersTest, SamplesLayerIsAskedForAndLeftOutAfterAFault) {
  SKIP_WITHOUT_OGR2OGR();
  ScratchDirectory directory;
  write_meuse_layer(directory);
  ConfigurationText configuration = plot_plot_configuration();
  configuration.input_files = meuse_layers("meuse.gpkg");
  configuration.write_plots = "no";
  configuration.statistics = "no";
  configuration.output_settings = kSamplesLayer;
  directory.write("config.xml", configuration.text());
  directory.write("out_samples.gpkg", "earlier results");
  // A refusal leaves the earlier file as it was.
  RunResult result = run_in(directory.path(), {"config.xml"}, "n\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.console.find("'out_samples.gpkg' already exists!"), std::string::npos)
      << result.console;
  EXPECT_EQ(directory.read("out_samples.gpkg"), "earlier results");
  // A fault after the files are open (the functional-stability order is
  // read then) leaves no GeoPackage at all, neither whole nor in part.
  configuration.functional_stability = "yes";
  configuration.percentage = "0";
  directory.write("config.xml", configuration.text());
  result = run_in(directory.path(), {"config.xml"}, "y\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.console.find("getPercentage() invalid value"), std::string::npos)
      << result.console;
  EXPECT_FALSE(directory.exists("out_samples.gpkg"));
  EXPECT_FALSE(directory.exists("out_samples.part.gpkg"));
}

TEST(GisLayersTest, PartnersAtAnotherPlaceAreReportedWithTheFirstOfThem) {
  ScratchDirectory directory;
  directory.write("predictors.csv", "A;0;0;1\nB;100;0;2\nC;0;100;3\nD;100;100;5\n");
  directory.write("responses.csv", "D;100;100;9\nC;0;100.5;4\nB;100;0;8\nA;0;0;2\n");
  ConfigurationText configuration = plot_plot_configuration();
  configuration.plot_set_settings = "<Pairing>ID</Pairing>";
  configuration.input_files =
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  directory.write("config.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"config.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  EXPECT_NE(result.console.find("Pairing::pair_by_id() the plot 'C' lies at (0, 100) in the "
                                "predictor data and at (0, 100.5) in the response data; 1 of 4 "
                                "plots differ in position."),
            std::string::npos)
      << result.console;
  // Each pair is one plot.
  const std::vector<std::string> raw = lines_of(directory.read("out_raw.csv"));
  for (std::size_t i = 1; i < raw.size(); ++i) {
    for (const auto& [predictor, response] : pairs_of(raw[i])) EXPECT_EQ(predictor, response);
  }
}

// A GeoJSON layer of points "id;x;y;value", WGS84.
std::string geojson(const std::vector<std::string>& features) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  for (std::size_t i = 0; i < features.size(); ++i) text += (i ? "," : "") + features[i];
  return text + "]}";
}

std::string feature(const std::string& id, const std::string& geometry, const std::string& value) {
  return R"({"type":"Feature","properties":{"id":)" + id + R"(,"v":)" + value +
         R"(},"geometry":)" + geometry + "}";
}

std::string point(double x, double y) {
  return R"({"type":"Point","coordinates":[)" + std::to_string(x) + "," + std::to_string(y) +
         "]}";
}

const std::string kGoodLayer = geojson({feature("\"A\"", point(5.1, 52.1), "1"),
                                        feature("\"B\"", point(5.2, 52.1), "2"),
                                        feature("\"C\"", point(5.1, 52.2), "3")});

TEST(GisLayersTest, ProjectedCoordinatesInFeetGiveDistancesInMetres) {
  ScratchDirectory directory;
  // EPSG:2249 counts US survey feet (1200/3937 m): 1000 ft are 304.8006 m.
  directory.write("plots.geojson",
                  R"({"type":"FeatureCollection","crs":{"type":"name","properties":)"
                  R"({"name":"EPSG:2249"}},"features":[)" +
                      feature("\"A\"", point(700000, 2900000), "1") + "," +
                      feature("\"B\"", point(701000, 2900000), "2") + "]}");
  ConfigurationText configuration = plot_plot_configuration();
  configuration.iterations = "3";
  configuration.duplicates_allowed = "yes";
  configuration.input_files = layer("Predictor_Layer", "plots.geojson", "id", "v") +
                              layer("Response_Layer", "plots.geojson", "id", "v");
  configuration.distances = "<Value>304.8</Value><Value>304.801</Value>";
  directory.write("config.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"config.xml"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  const std::vector<std::string> raw = lines_of(directory.read("out_raw.csv"));
  ASSERT_EQ(raw.size(), 7u);
  for (std::size_t i = 1; i < raw.size(); ++i) {
    const std::vector<std::string> fields = fields_of(raw[i]);
    EXPECT_EQ(fields[10], fields[5] == "304.8" ? "2" : "1") << raw[i];
  }
}

struct RefusalCase {
  const char* label;
  std::string predictor_layer;  // written as predictor.geojson
  std::string input_files;
  std::string message;          // the exception's text, without "TavioException: "
  std::string plot_set_settings = "";
  std::string coordinates = "";
  std::string type = "Plot-Plot";
  std::string output_settings = "";
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class LayerRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(LayerRefusalTest, EndsTheRunWithItsMessageBeforeAnyResultFile) {
  const RefusalCase& refusal = GetParam();
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  directory.write("predictor.geojson", refusal.predictor_layer);
  directory.write("response.geojson", kGoodLayer);
  directory.write("plots.csv", "A;5.1;52.1;1\nB;5.2;52.1;2\nC;5.1;52.2;3\n");
  directory.write("noprj.csv", "id,X,Y,v\nA,5.1,52.1,1\n");
  ConfigurationText configuration;
  configuration.type = refusal.type;
  configuration.coordinates = refusal.coordinates;
  configuration.plot_set_settings = refusal.plot_set_settings;
  configuration.input_files = refusal.input_files;
  configuration.output_settings = refusal.output_settings;
  directory.write("config.xml", configuration.text());
  const RunResult result = run_in(directory.path(), {"config.xml"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.console.find("TavioException: " + refusal.message + "\n"), std::string::npos)
      << result.console;
  EXPECT_FALSE(directory.exists("out_raw.csv"));
}

const std::string kResponseLayer = layer("Response_Layer", "response.geojson", "id", "v");
const std::string kPredictorLayer = layer("Predictor_Layer", "predictor.geojson", "id", "v");
const std::string kLayers = kPredictorLayer + kResponseLayer;
const std::string kInFile = " of the layer 'predictor' in file 'predictor.geojson'";

INSTANTIATE_TEST_SUITE_P(
    Refusals, LayerRefusalTest,
    testing::Values(
        RefusalCase{"missing_file", kGoodLayer,
                    layer("Predictor_Layer", "absent.gpkg", "id", "v") + kResponseLayer,
                    "InputReader::read_layer() cannot open the layer file 'absent.gpkg'."},
        RefusalCase{"missing_layer", kGoodLayer,
                    layer("Predictor_Layer", "predictor.geojson", "id", "v",
                          "<Layer>plots</Layer>") + kResponseLayer,
                    "InputReader::read_layer() the file 'predictor.geojson' has no layer "
                    "'plots'; its layers are 'predictor'!"},
        RefusalCase{"missing_field", kGoodLayer,
                    layer("Predictor_Layer", "predictor.geojson", "plot", "v") + kResponseLayer,
                    "InputReader::read_layer() the layer 'predictor' in file 'predictor.geojson' "
                    "has no field 'plot' (Id_Field); its fields are 'id', 'v'!"},
        RefusalCase{"not_a_point",
                    geojson({feature("\"A\"", point(5.1, 52.1), "1"),
                             feature("\"B\"",
                                     R"({"type":"LineString","coordinates":[[5,52],[6,52]]})",
                                     "2")}),
                    kLayers,
                    "InputReader::read_layer() the feature 1" + kInFile +
                        " is a Line String, not one point!"},
        RefusalCase{"no_geometry", geojson({feature("\"A\"", "null", "1")}), kLayers,
                    "InputReader::read_layer() the feature 0" + kInFile + " has no geometry!"},
        RefusalCase{"empty_id", geojson({feature("\"\"", point(5.1, 52.1), "1")}), kLayers,
                    "InputReader::read_layer() the feature 0" + kInFile +
                        " has an empty id in the field 'id'!"},
        RefusalCase{"value_not_a_number", geojson({feature("\"A\"", point(5.1, 52.1), "\"n/a\"")}),
                    kLayers,
                    "InputReader::read_layer() the plot 'A' (feature 0)" + kInFile +
                        " has no numeric value in the field 'v'!"},
        RefusalCase{"no_value", geojson({feature("\"A\"", point(5.1, 52.1), "null")}), kLayers,
                    "InputReader::read_layer() the plot 'A' (feature 0)" + kInFile +
                        " has no value in the field 'v'!"},
        RefusalCase{"coordinates_contradict_the_crs", kGoodLayer, kLayers,
                    "InputReader::read_layer() PlotSet/Coordinates 'planar' contradicts the first "
                    "layer's CRS 'EPSG:4326', which is geographic (lonlat)!",
                    "", "planar"},
        RefusalCase{"target_crs_unknown", kGoodLayer, kLayers,
                    "InputReader::getTargetCrs() invalid value for tag 'Target_CRS'",
                    "<Target_CRS>EPSG:99999999</Target_CRS>"},
        RefusalCase{"no_crs_to_reproject", kGoodLayer,
                    layer("Predictor_Layer", "noprj.csv", "id", "v") + kResponseLayer,
                    "InputReader::read_layer() the layer 'noprj' in file 'noprj.csv' has no "
                    "CRS, so it cannot be reprojected to the Target_CRS 'EPSG:3035'!",
                    "<Target_CRS>EPSG:3035</Target_CRS>"},
        RefusalCase{"file_and_layer_of_one_role", kGoodLayer,
                    "<Predictor_Variables>plots.csv</Predictor_Variables>" + kLayers,
                    "InputReader::getPredictorLayer() the tags 'Predictor_Variables' and "
                    "'Predictor_Layer' both give the predictor plots; give one of them!"},
        RefusalCase{"layer_without_file", kGoodLayer,
                    "<Predictor_Layer><File/><Id_Field>id</Id_Field></Predictor_Layer>" +
                        kResponseLayer,
                    "InputReader::getPredictorLayer() no filename for tag 'File'"},
        RefusalCase{"layer_without_value_field", kGoodLayer,
                    layer("Predictor_Layer", "predictor.geojson", "id", "") + kResponseLayer,
                    "InputReader::getPredictorLayer()'Value_Field' not found!"},
        RefusalCase{"pairing_unknown", kGoodLayer, kLayers,
                    "InputReader::getPairing() invalid value for tag 'Pairing'",
                    "<Pairing>position</Pairing>"},
        RefusalCase{"repeated_id_paired_by_id",
                    geojson({feature("\"A\"", point(5.1, 52.1), "1"),
                             feature("\"B\"", point(5.2, 52.1), "2"),
                             feature("\"A\"", point(5.1, 52.2), "3")}),
                    kLayers, "Pairing::pair_by_id() the predictor plot id 'A' occurs more than once!",
                    "<Pairing>id</Pairing>"},
        RefusalCase{"predictor_without_partner",
                    geojson({feature("\"A\"", point(5.1, 52.1), "1"),
                             feature("\"Z\"", point(5.2, 52.1), "2")}),
                    kLayers, "Pairing::pair_by_id() the predictor plot 'Z' has no response plot "
                             "of its id!",
                    "<Pairing>id</Pairing>"},
        RefusalCase{"response_without_partner",
                    geojson({feature("\"A\"", point(5.1, 52.1), "1"),
                             feature("\"C\"", point(5.1, 52.2), "3")}),
                    kLayers, "Pairing::pair_by_id() the response plot 'B' has no predictor plot "
                             "of its id!",
                    "<Pairing>id</Pairing>"},
        RefusalCase{"repeated_id_in_plot_layer",
                    geojson({feature("\"P1\"", point(5.1, 52.1), "1"),
                             feature("\"P2\"", point(5.2, 52.1), "2"),
                             feature("\"P1\"", point(5.1, 52.2), "3")}),
                    layer("Plot_Layer", "predictor.geojson", "id", "") +
                        "<Predictor_Variables>predictors.csv</Predictor_Variables>"
                        "<Response_Variables>responses.csv</Response_Variables>",
                    "InputReader::validateDataSet() the plotID 'P1' occurs more than once in the "
                    "layer 'predictor' of file 'predictor.geojson'!",
                    "", "", "Plot-Buffer"},
        RefusalCase{"plot_layer_beside_coordinates", kGoodLayer,
                    layer("Plot_Layer", "predictor.geojson", "id", "") +
                        "<Plot_Coordinates>plots.csv</Plot_Coordinates>"
                        "<Predictor_Variables>predictors.csv</Predictor_Variables>"
                        "<Response_Variables>responses.csv</Response_Variables>",
                    "InputReader::getPlotBufferDistanceSource() Plot-Buffer data need exactly one "
                    "of the tags 'Plot_Distances', 'Plot_Coordinates' and 'Plot_Layer', not two!",
                    "", "", "Plot-Buffer"},
        RefusalCase{"samples_layer_of_a_matrix", kGoodLayer,
                    "<Plot_Distances>matrix.csv</Plot_Distances>"
                    "<Predictor_Variables>predictors.csv</Predictor_Variables>"
                    "<Response_Variables>responses.csv</Response_Variables>",
                    "InputReader::getWritePlotsLayer() the tag 'WritePlots_Layer' maps the plots "
                    "at their positions, which the distance matrix 'Plot_Distances' does not "
                    "give!",
                    "", "", "Plot-Buffer", kSamplesLayer}));

}  // namespace
}  // namespace tavio::e2e
