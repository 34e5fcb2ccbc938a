// SPDX-License-Identifier: GPL-3.0-or-later
// The run record through the real program: every field present, hashes as
// sha256sum prints them, per-constraint RUNS as in the aggregated file, a
// failed run's record saying how it ended, and no record without result
// files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

using nlohmann::json;

// What sha256sum prints for the file, without the name.
std::string sha256sum(const std::string& path) {
  std::string output;
  if (FILE* pipe = ::popen(("sha256sum '" + path + "'").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output.substr(0, output.find(' '));
}

// The RUNS column of each line of the aggregated file.
std::vector<int> aggregated_runs(const std::string& aggregated) {
  const std::vector<std::string> lines = lines_of(aggregated);
  std::vector<int> runs;
  for (std::size_t line = 1; line < lines.size(); ++line) {
    std::size_t start = 0;
    for (int field = 0; field < 5; ++field) start = lines[line].find(',', start) + 1;
    runs.push_back(std::stoi(lines[line].substr(start)));
  }
  return runs;
}

class RunRecord : public testing::Test {
 protected:
  void SetUp() override { write_three_plot_buffer_set(directory_); }

  RunResult run(const std::string& input = "") {
    directory_.write("run.xml", configuration_.text());
    return run_in(directory_.path(), {"run.xml"}, input);
  }
  json record() const { return json::parse(directory_.read("out_run.json")); }

  ScratchDirectory directory_;
  ConfigurationText configuration_;
};

TEST_F(RunRecord, HoldsEverythingThatMadeTheResults) {
  configuration_.distances = "<Value>100</Value><Value>250m</Value><Value>2</Value>";
  const RunResult result = run();
  ASSERT_EQ(result.exit_status, 0) << result.console;
  const json r = record();

  EXPECT_EQ(r["program"]["version"], "2.3.1");
  EXPECT_EQ(r["command_line"], json({TAVIO_BINARY, "run.xml"}));
  EXPECT_EQ(std::filesystem::path(r["working_directory"].get<std::string>()),
            std::filesystem::canonical(directory_.path()));
  const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  EXPECT_TRUE(std::regex_match(r["start_time"].get<std::string>(), time)) << r["start_time"];
  EXPECT_TRUE(std::regex_match(r["end_time"].get<std::string>(), time)) << r["end_time"];
  EXPECT_LE(r["start_time"], r["end_time"]);
  EXPECT_EQ(r["outcome"], "completed");
  EXPECT_TRUE(r["error"].is_null());
  EXPECT_EQ(r["seed"], 7);
  EXPECT_EQ(r["coordinates"], "planar");
  EXPECT_TRUE(r["distance_unit"].is_string());

  const json& configuration = r["configuration"];
  EXPECT_EQ(configuration["path"], "run.xml");
  EXPECT_EQ(configuration["absolute_path"], directory_.path("run.xml"));
  EXPECT_EQ(configuration["sha256"], sha256sum(directory_.path("run.xml")));
  const json& settings = configuration["settings"];
  EXPECT_EQ(settings["Configuration/Number_Of_Iterations"], "20");
  EXPECT_EQ(settings["Configuration/Random_Seed"], "7");
  EXPECT_EQ(settings["PlotSet/OutputFiles/BaseName"], "out");
  EXPECT_EQ(settings["PlotSet/Constraints/Distance"], json({"100", "250m", "2"}));

  ASSERT_EQ(r["data_files"].size(), 3u);
  const char* const roles[] = {"Plot_Distances", "Predictor_Variables", "Response_Variables"};
  const char* const names[] = {"matrix.csv", "predictors.csv", "responses.csv"};
  for (std::size_t f = 0; f < 3; ++f) {
    const json& file = r["data_files"][f];
    EXPECT_EQ(file["role"], roles[f]);
    EXPECT_EQ(file["path"], names[f]);
    EXPECT_EQ(file["absolute_path"], directory_.path(names[f]));
    EXPECT_EQ(file["size_bytes"], directory_.read(names[f]).size());
    EXPECT_EQ(file["sha256"], sha256sum(directory_.path(names[f])));
    EXPECT_EQ(file["plots"], 3);
  }

  // OUTSIDE 2 lies below every radius: the nearest, 100, is used.
  const std::vector<int> runs = aggregated_runs(directory_.read("out_aggr.csv"));
  const json& constraints = r["constraints"];
  ASSERT_EQ(constraints.size(), 3u);
  ASSERT_EQ(runs.size(), 3u);
  const double distances[] = {100, 250, 2};
  const double radii[] = {100, 250, 100};
  for (std::size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const json& constraint = constraints[c];
    EXPECT_EQ(constraint["number"], c + 1);
    EXPECT_EQ(constraint["distance"], distances[c]);
    EXPECT_EQ(constraint["multiplier"], 1.0);
    EXPECT_EQ(constraint["sampling_distance"], distances[c]);
    EXPECT_EQ(constraint["sample_type"], "OUTSIDE");
    EXPECT_EQ(constraint["buffer_radius"], radii[c]);
    EXPECT_EQ(constraint["buffer_index"], c == 1 ? 1 : 0);
    EXPECT_EQ(constraint["buffer_on_required_side"], c != 2);
    EXPECT_EQ(constraint["iterations"], 20);
    EXPECT_EQ(constraint["runs"], runs[c]);
    EXPECT_EQ(constraint["skipped_runs"], json({{"fewer_than_two_plots", 0}, {"zero_regression", 0}}));
    EXPECT_EQ(constraint["trials"], 20) << "duplicates are allowed: one walk per sample";
    EXPECT_EQ(constraint["duplicate_rejections"], 0);
    EXPECT_GE(constraint["wall_time_s"], 0.0);
  }

  // The next run replaces the record with the result files, asking only
  // about those.
  const RunResult again = run("y\ny\ny\n");
  ASSERT_EQ(again.exit_status, 0) << again.console;
  EXPECT_EQ(again.console.find("out_run.json' already exists"), std::string::npos);
  EXPECT_EQ(record()["constraints"].size(), 3u);
}

// Duplicates not allowed: every repeated sample is drawn again and counted.
TEST_F(RunRecord, CountsTrialsAndDuplicateRejections) {
  configuration_.duplicates_allowed = "no";
  configuration_.retrials = "1000";
  configuration_.iterations = "2";
  configuration_.distances = "<Value>100</Value>";
  ASSERT_EQ(run().exit_status, 0);
  const json r = record();
  const json& constraint = r["constraints"][0];
  // Two different samples exist (P1-P2, P1-P3).
  EXPECT_EQ(constraint["trials"].get<int>(), 2 + constraint["duplicate_rejections"].get<int>());
}

TEST_F(RunRecord, AFailedRunSaysHowItEnded) {
  // Unique samples of at least three plots cannot be found among three plots.
  configuration_.unique = "yes";
  const RunResult result = run();
  ASSERT_EQ(result.exit_status, 1);
  const json r = record();
  EXPECT_EQ(r["outcome"], "error");
  const std::string error = r["error"];
  EXPECT_TRUE(error.starts_with("TavioException: ")) << error;
  EXPECT_NE(result.console.find("ERROR ["), std::string::npos);
  EXPECT_NE(result.console.find(error), std::string::npos) << "the ERROR line's text";
  EXPECT_TRUE(r["error_detail"].is_null()) << "the sampler's fault has no detail";
  EXPECT_EQ(r["constraints"].size(), 0u) << "the first constraint did not end";
  EXPECT_EQ(r["configuration"]["sha256"], sha256sum(directory_.path("run.xml")));
}

TEST_F(RunRecord, NoResultFileNoRecord) {
  configuration_.statistics = "no";
  configuration_.write_plots = "no";
  EXPECT_EQ(run("y\n").exit_status, 0);
  configuration_ = ConfigurationText{};
  configuration_.iterations = "-1";
  EXPECT_EQ(run().exit_status, 1);
  EXPECT_FALSE(directory_.exists("out_run.json"));
}

}  // namespace
}  // namespace tavio::e2e
