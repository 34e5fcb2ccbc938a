// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for end-to-end tests: a scratch working directory, files written
// into it, and runs of the real tavio binary there with a given standard
// input, capturing its console output and exit status.
#ifndef TAVIO_TESTS_E2E_E2E_SUPPORT_H_
#define TAVIO_TESTS_E2E_E2E_SUPPORT_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace tavio::e2e {

struct RunResult {
  int exit_status = -1;  // the process's exit status; -1 when it did not exit normally
  std::string console;   // everything written to standard output
};

using testing_support::ScratchDirectory;

// Runs `program` (default: the tavio under test) with `arguments` in
// `directory`, feeding `input` on standard input (then end of input).
RunResult run_in(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                 const std::string& input = "", const std::string& program = TAVIO_BINARY);

// A configuration file's text: the settings of a small run, each one a
// member that a test may change before calling text().
struct ConfigurationText {
  std::string iterations = "20";
  std::string maximum_plots = "4";
  std::string report_zero_regressions = "yes";
  std::string duplicates_allowed = "yes";
  std::string retrials = "10";
  std::string unique = "no";
  std::string functional_stability = "yes";
  std::string percentage = "100";
  std::string statistics = "yes";
  std::string write_plots = "yes";
  std::string seed = "7";
  std::string log_level;  // empty: no Log_Level element
  // Elements placed after Random_Seed in Configuration, such as
  // <SpatialAutocorrelation>; none by default.
  std::string further_settings;
  std::string type = "Plot-Buffer";
  std::string coordinates;  // empty: no Coordinates element
  // Elements placed after Coordinates in PlotSet, such as <Pairing>; none
  // by default.
  std::string plot_set_settings;
  std::string input_files =
      "<Plot_Distances>matrix.csv</Plot_Distances>"
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  std::string base_name = "out";
  std::string time_stamp = "no";
  // Elements placed after TimeStamp in OutputFiles; none by default.
  std::string output_settings;
  std::string sample_type = "outside";
  std::string distances = "<Value>15</Value><Value>30</Value>";

  std::string text() const;
};

// Writes the three-plot Plot-Buffer data set (matrix.csv, predictors.csv,
// responses.csv) into `directory`: plots P1, P2, P3 at distances P1-P2 120.5,
// P1-P3 300, P2-P3 95, buffers 100, 250, 500.
void write_three_plot_buffer_set(const ScratchDirectory& directory);

// The lines of `text`, split at '\n' (a last line without '\n' counts).
std::vector<std::string> lines_of(const std::string& text);

// Runs `script` with /bin/sh -c in `directory`, feeding `input`; in the
// script "$1" is the tavio under test (for limits set with ulimit, or a
// timeout around a run that could block).
RunResult run_script_in(const std::filesystem::path& directory, const std::string& script,
                        const std::string& input = "");

// Every entry of `directory` except the log, by name: a regular file's
// bytes, "-> target" for a symbolic link, "(fifo)", "(directory)" or
// "(other)" for the rest. Never opens a named pipe.
std::map<std::string, std::string> entries_of(const ScratchDirectory& directory);

// The fields of a result line: every field is followed by a comma, so the
// text after the last comma is empty and not a field. A line that does not
// end with a comma fails the calling test.
std::vector<std::string> fields_of(const std::string& line);

}  // namespace tavio::e2e

#endif  // TAVIO_TESTS_E2E_E2E_SUPPORT_H_
