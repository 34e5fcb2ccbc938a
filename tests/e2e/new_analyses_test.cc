// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the scale of effect, the nested form test and the
// independence distance on the scale-of-effect example, whose response
// depends on the 500 m buffer: the known radius wins far apart; the scale
// file's lines agree with its own fits and with the aggregated group; the
// settings' faults name their elements; off, every result file and the
// console are exactly what the run writes without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

constexpr const char *kExample = TAVIO_SOURCE_DIR "/examples/scale_of_effect/";
const std::vector<std::string> kRadii = {"100", "250", "500", "1000", "2000"};

// A result file as rows of named fields.
using Row = std::map<std::string, std::string>;
std::vector<Row> rows_of(const std::string &text) {
  const std::vector<std::string> lines = lines_of(text);
  std::vector<Row> rows;
  if (lines.empty())
    return rows;
  const std::vector<std::string> names = fields_of(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty())
      continue;
    // Raw lines end after their sample's plots.
    const std::vector<std::string> values = fields_of(lines[i]);
    EXPECT_LE(values.size(), names.size()) << lines[i];
    Row row;
    for (std::size_t k = 0; k < std::min(names.size(), values.size()); ++k) {
      row[names[k]] = values[k];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string scale_setting(const std::string &enable) {
  return "<ScaleOfEffect><Enable>" + enable + "</Enable></ScaleOfEffect>";
}

class ScaleOfEffectRun : public testing::Test {
protected:
  void SetUp() override {
    for (const char *name :
         {"coordinates.csv", "predictors.csv", "responses.csv"}) {
      std::filesystem::copy_file(std::string(kExample) + name,
                                 directory_.path(name));
    }
    configuration_.input_files =
        "<Plot_Coordinates>coordinates.csv</Plot_Coordinates>"
        "<Predictor_Variables>predictors.csv</Predictor_Variables>"
        "<Response_Variables>responses.csv</Response_Variables>";
    configuration_.iterations = "200";
    configuration_.maximum_plots = "30";
    configuration_.functional_stability = "no";
    configuration_.write_plots = "no";
    configuration_.seed = "35";
    configuration_.distances = "<Value>1000</Value><Value>2000</Value>";
  }

  RunResult run(const std::string &configuration,
                const std::string &input = "") {
    directory_.write("run.xml", configuration);
    return run_in(directory_.path(), {"run.xml"}, input);
  }

  ScratchDirectory directory_;
  ConfigurationText configuration_;
};

TEST_F(ScaleOfEffectRun, TheKnownRadiusIsMostOftenBestFarApart) {
  configuration_.further_settings = scale_setting("yes");
  const RunResult result = run(configuration_.text());
  ASSERT_EQ(result.exit_status, 0) << result.console;
  EXPECT_NE(result.console.find("out_scale.csv\n"), std::string::npos)
      << result.console;
  const std::vector<Row> aggregated = rows_of(directory_.read("out_aggr.csv"));
  ASSERT_EQ(aggregated.size(), 2U);
  for (const Row &row : aggregated) {
    SCOPED_TRACE("distance " + row.at("C_VALUE"));
    const double known = std::stod(row.at("SE_BEST_500"));
    for (const std::string &radius : kRadii) {
      if (radius == "500")
        continue;
      EXPECT_GT(known, std::stod(row.at("SE_BEST_" + radius))) << radius;
    }
  }

  // Every scale line belongs to the raw line of its sample, names the radius
  // of least AIC, and the aggregated group summarises the lines.
  const std::vector<Row> raw = rows_of(directory_.read("out_raw.csv"));
  const std::vector<Row> scale = rows_of(directory_.read("out_scale.csv"));
  ASSERT_EQ(scale.size(), raw.size());
  EXPECT_EQ(lines_of(directory_.read("out_scale.csv"))[0],
            "RUN,CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,M_100,RR_100,AIC_100,"
            "M_250,RR_250,"
            "AIC_250,M_500,RR_500,AIC_500,M_1000,RR_1000,AIC_1000,M_2000,RR_"
            "2000,AIC_2000,BEST,");
  std::map<std::string, std::map<std::string, int>> best_counts;
  std::map<std::string, std::map<std::string, double>> r_square_sums;
  std::map<std::string, int> samples;
  for (std::size_t i = 0; i < scale.size(); ++i) {
    const Row &line = scale[i];
    EXPECT_EQ(line.at("RUN"), raw[i].at("RUN"));
    EXPECT_EQ(line.at("C_VALUE"), raw[i].at("C_VALUE"));
    // The sample's own fit is the one of the buffer its constraint uses.
    const std::string own = raw[i].at("C_VALUE");
    EXPECT_NEAR(std::stod(line.at("M_" + own)), std::stod(raw[i].at("M")),
                1e-5);
    EXPECT_NEAR(std::stod(line.at("RR_" + own)),
                std::stod(raw[i].at("R-SQUARE")), 1e-9);
    std::string best = kRadii[0];
    for (const std::string &radius : kRadii) {
      if (std::stod(line.at("AIC_" + radius)) <
          std::stod(line.at("AIC_" + best)))
        best = radius;
      r_square_sums[own][radius] += std::stod(line.at("RR_" + radius));
    }
    EXPECT_EQ(line.at("BEST"), best) << "line " << i + 1;
    ++best_counts[own][best];
    ++samples[own];
  }
  for (const Row &row : aggregated) {
    const std::string distance = row.at("C_VALUE");
    for (const std::string &radius : kRadii) {
      EXPECT_NEAR(std::stod(row.at("SE_BEST_" + radius)),
                  static_cast<double>(best_counts[distance][radius]) /
                      samples[distance],
                  1e-9);
      EXPECT_NEAR(std::stod(row.at("SE_RR_" + radius)),
                  r_square_sums[distance][radius] / samples[distance], 1e-9);
    }
  }

  // The file takes part in the questions: a refusal leaves it as it was.
  const std::string before = directory_.read("out_scale.csv");
  const RunResult refused = run(configuration_.text(), "y\ny\nn\n");
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.console.find("'out_scale.csv' already exists!"),
            std::string::npos)
      << refused.console;
  EXPECT_EQ(directory_.read("out_scale.csv"), before);
}

TEST_F(ScaleOfEffectRun, ItsFaultsNameTheirElements) {
  struct Case {
    const char *name;
    std::string type;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Plot-Plot data", "Plot-Plot",
       "Configuration/ScaleOfEffect/Enable: the scale of effect needs "
       "Plot-Buffer data"},
      {"one radius", "Plot-Buffer",
       "Configuration/ScaleOfEffect/Enable: the scale of effect needs two or "
       "more buffer radii"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    ConfigurationText configuration;
    configuration.type = c.type;
    configuration.further_settings = scale_setting("yes");
    if (c.type == "Plot-Plot") {
      configuration.input_files =
          "<Predictor_Variables>p.csv</Predictor_Variables>"
          "<Response_Variables>r.csv</Response_Variables>";
      directory.write("p.csv", "1;0;0;1\n2;50;0;2\n3;0;50;4\n");
      directory.write("r.csv", "1;0;0;1\n2;50;0;2\n3;0;50;3\n");
    } else {
      write_three_plot_buffer_set(directory);
      directory.write("predictors.csv", "ID;500\nP1;0.5\nP2;0.7\nP3;0.1\n");
    }
    directory.write("run.xml", configuration.text());
    const RunResult result = run_in(directory.path(), {"run.xml"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.console.find(c.message), std::string::npos)
        << result.console;
    EXPECT_FALSE(directory.exists("out_raw.csv"));
  }
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  ConfigurationText configuration;
  std::string text = configuration.text();
  text.replace(text.find("</Percentage_Of_Runs>"), 21,
               "</Percentage_Of_Runs><Test>exact</Test>");
  directory.write("run.xml", text);
  const RunResult result = run_in(directory.path(), {"run.xml"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(
      result.console.find(
          "InputReader::getFunctionalStabilityTest() invalid value for tag "
          "'Test'"),
      std::string::npos)
      << result.console;
}

std::string with_form_test(std::string configuration, const std::string &test) {
  const std::string end = "</Percentage_Of_Runs>";
  configuration.insert(configuration.find(end) + end.size(),
                       "<Test>" + test + "</Test>");
  return configuration;
}

TEST_F(ScaleOfEffectRun, OffTheyChangeNothing) {
  configuration_.functional_stability = "yes";
  configuration_.write_plots = "yes";
  const RunResult plain = run(configuration_.text());
  ASSERT_EQ(plain.exit_status, 0) << plain.console;
  std::map<std::string, std::string> files;
  for (const char *name : {"out_raw.csv", "out_aggr.csv", "out_plots.csv"}) {
    files[name] = directory_.read(name);
  }

  configuration_.further_settings =
      scale_setting("no") +
      "<SpatialAutocorrelation><Enable>no</Enable></SpatialAutocorrelation>";
  const RunResult off =
      run(with_form_test(configuration_.text(), "documented"), "y\ny\ny\n");
  ASSERT_EQ(off.exit_status, 0) << off.console;
  for (const auto &[name, text] : files)
    EXPECT_EQ(directory_.read(name), text) << name;
  EXPECT_FALSE(directory_.exists("out_scale.csv"));
  EXPECT_EQ(off.console.substr(off.console.find("Processing")),
            plain.console.substr(plain.console.find("Processing")));
  EXPECT_EQ(off.console.find("Residuals independent"), std::string::npos);
  const nlohmann::json record =
      nlohmann::json::parse(directory_.read("out_run.json"));
  EXPECT_FALSE(record.contains("independence_distance"));

  // The nested test draws the same samples and changes the order columns
  // only: on this nearly straight relation it finds order 1 where the count
  // of passing orders gives the highest order (2 here) almost always.
  const RunResult nested =
      run(with_form_test(configuration_.text(), "nested"), "y\ny\ny\n");
  ASSERT_EQ(nested.exit_status, 0) << nested.console;
  EXPECT_EQ(directory_.read("out_raw.csv"), files["out_raw.csv"]);
  const std::vector<Row> documented_rows = rows_of(files["out_aggr.csv"]);
  const std::vector<Row> nested_rows = rows_of(directory_.read("out_aggr.csv"));
  ASSERT_EQ(nested_rows.size(), documented_rows.size());
  for (std::size_t i = 0; i < nested_rows.size(); ++i) {
    const double observed = std::stod(nested_rows[i].at("FS_OBS"));
    EXPECT_EQ(nested_rows[i].at("FS_OBS"), documented_rows[i].at("FS_OBS"));
    EXPECT_GT(std::stod(nested_rows[i].at("ORDER_1")) / observed, 0.9);
    EXPECT_GT(std::stod(documented_rows[i].at("ORDER_2")) / observed, 0.9);
    EXPECT_EQ(nested_rows[i].at("RR-MEAN"), documented_rows[i].at("RR-MEAN"));
  }
}

TEST_F(ScaleOfEffectRun, TheIndependenceDistanceIsInTheRecordAndOnTheConsole) {
  configuration_.distances = "<Value>0</Value><Value>500</Value><Value>1000</"
                             "Value><Value>2000</Value>";
  configuration_.further_settings =
      "<SpatialAutocorrelation><Enable>yes</Enable></SpatialAutocorrelation>";
  const RunResult result = run(configuration_.text());
  ASSERT_EQ(result.exit_status, 0) << result.console;
  const nlohmann::json record =
      nlohmann::json::parse(directory_.read("out_run.json"));
  // The example's noise is alike up to some 2 km apart.
  EXPECT_EQ(record.at("independence_distance"), 2000.0);
  const nlohmann::json &shares = record.at("independence_shares");
  ASSERT_EQ(shares.size(), 4U);
  const std::vector<Row> aggregated = rows_of(directory_.read("out_aggr.csv"));
  for (std::size_t c = 0; c < shares.size(); ++c) {
    EXPECT_EQ(shares[c].at("distance"), std::stod(aggregated[c].at("C_VALUE")));
    EXPECT_NEAR(shares[c].at("share").get<double>(),
                std::stod(aggregated[c].at("MI-P05")), 1e-9);
    EXPECT_EQ(shares[c].at("n"), 200);
  }
  const std::string files = "out_run.json\n\n\n";
  const std::size_t list_end = result.console.find(files);
  ASSERT_NE(list_end, std::string::npos) << result.console;
  EXPECT_EQ(result.console.substr(list_end + files.size()),
            "Residuals independent from distance: 2000.000000\n\n");
}

} // namespace
} // namespace tavio::e2e
