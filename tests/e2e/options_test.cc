// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options through the real program: --threads wins over
// the configuration, --output-dir places every file the run writes,
// --yes answers the questions, --constraints runs a part of the
// constraints with the lines a whole run gives them, and a bad command line
// is a usage error with exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

ConfigurationText four_constraints() {
  ConfigurationText configuration;
  configuration.distances = "<Value>50</Value><Value>100</Value><Value>110</Value>"
                            "<Value>200</Value>";
  return configuration;
}

TEST(Options, OutputDirHoldsTheResultsAndTheLogWhileDataStayRelative) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  directory.write("run.xml", four_constraints().text());
  const RunResult result =
      run_in(directory.path(), {"run.xml", "--output-dir", "part/one", "--threads", "2"});
  ASSERT_EQ(result.exit_status, 0) << result.console;
  for (const char* name : {"part/one/out_raw.csv", "part/one/out_aggr.csv",
                           "part/one/out_plots.csv", "part/one/out_run.json",
                           "part/one/tavio23.log"}) {
    EXPECT_TRUE(directory.exists(name)) << name;
  }
  EXPECT_FALSE(directory.exists("out_raw.csv"));
  EXPECT_FALSE(directory.exists("tavio23.log"));

  // A second run asks before overwriting; --yes prints each question with
  // its answer.
  const RunResult again = run_in(directory.path(), {"run.xml", "--output-dir=part/one", "--yes"});
  ASSERT_EQ(again.exit_status, 0) << again.console;
  EXPECT_NE(again.console.find("Do you want to overwrite it (y/n)? y\n"), std::string::npos)
      << again.console;
}

TEST(Options, ConstraintsRunTheirLinesAsInTheWholeRun) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  directory.write("run.xml", four_constraints().text());
  ASSERT_EQ(run_in(directory.path(), {"run.xml", "--output-dir", "whole"}).exit_status, 0);
  const RunResult part =
      run_in(directory.path(), {"run.xml", "--output-dir", "part", "--constraints", "2,4"});
  ASSERT_EQ(part.exit_status, 0) << part.console;
  const std::vector<std::string> whole_lines = lines_of(directory.read("whole/out_aggr.csv"));
  const std::vector<std::string> part_lines = lines_of(directory.read("part/out_aggr.csv"));
  ASSERT_GE(whole_lines.size(), 5u);
  ASSERT_GE(part_lines.size(), 3u);
  EXPECT_EQ(part_lines[0], whole_lines[0]);
  EXPECT_EQ(part_lines[1], whole_lines[2]);
  EXPECT_EQ(part_lines[2], whole_lines[4]);
  const std::string record = directory.read("part/out_run.json");
  EXPECT_NE(record.find("\"number\": 4"), std::string::npos) << record;
  EXPECT_NE(record.find("SplitMix64"), std::string::npos);
}

TEST(Options, ABadCommandLineIsAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"run.xml", "--threads", "0"}, "--threads needs a whole number from 1 to 1024"},
      {{"run.xml", "--threads"}, "--threads needs a value"},
      {{"run.xml", "--constraints", "3-1"}, "runs backwards"},
      {{"run.xml", "--constraints", "2,x"}, "'x' is no constraint number"},
      {{"--merge", "merged"}, "--merge needs BASE and at least one PART"},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory;
    write_three_plot_buffer_set(directory);
    directory.write("run.xml", four_constraints().text());
    const RunResult result = run_in(directory.path(), c.arguments);
    EXPECT_EQ(result.exit_status, 2) << c.message;
    EXPECT_NE(result.console.find(c.message), std::string::npos) << result.console;
    EXPECT_NE(result.console.find("Usage: tavio"), std::string::npos);
    EXPECT_FALSE(directory.exists("out_raw.csv"));
  }
  // A constraint beyond the configuration's is refused before any file.
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  directory.write("run.xml", four_constraints().text());
  const RunResult beyond = run_in(directory.path(), {"run.xml", "--constraints", "3-5"});
  EXPECT_EQ(beyond.exit_status, 1);
  EXPECT_NE(beyond.console.find("constraint 5 was asked for, but the configuration has 4"),
            std::string::npos)
      << beyond.console;
  EXPECT_FALSE(directory.exists("out_raw.csv"));
}

}  // namespace
}  // namespace tavio::e2e
