// SPDX-License-Identifier: GPL-3.0-or-later
// Faulty configurations run through the real program: after the banner the
// console shows the progress dots written so far and the ERROR line of the
// first fault in start-up order, the log ends with the same ERROR line, its
// last trace line shows how far the failing getter came, and the exit status
// is 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "e2e/e2e_support.h"
#include "input/config_support.h"

namespace tavio::e2e {
namespace {

using test::kValidConfiguration;
using test::with_element;
using test::with_value;
using test::without;

struct FaultCase {
  std::string label;
  std::string configuration;
  std::string console_after_banner;  // time stamps written as "[T] "
  std::string message;               // the exception's text, without "TavioException: "
  std::string last_trace_line;       // the last DEBUG message before the ERROR line
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.label; }

std::string replace_stamps(const std::string& text) {
  static const std::regex stamp(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] )");
  return std::regex_replace(text, stamp, "[T] ");
}

std::string error_line(const std::string& message) {
  return "\nERROR [T] TavioException: " + message + "\n";
}

// The DETAIL line that follows an ERROR line on the console.
std::string detail_line(const std::string& detail) { return "\nDETAIL [T] " + detail + "\n"; }

// The detail of an integer setting out of its range or not in integer form.
std::string range_detail(const std::string& path, const std::string& range,
                         const std::string& text) {
  return detail_line(path + " takes a whole number from " + range +
                     " written with digits only; '" + text + "' is none");
}

std::vector<FaultCase> fault_cases() {
  const std::string iterations_invalid =
      "InputReader::getNumberOfIterations() invalid value for tag 'Number_Of_Iterations'";
  const std::string type_invalid = "InputReader::getPlotSetType() invalid value for tag 'Type'";
  const std::string no_distances = "InputReader::getConstraints() no values for 'Distance'";
  const std::string seed_invalid =
      "InputReader::getRandomSeed() invalid value for tag 'Random_Seed'";
  const std::string level_invalid = "InputReader::getLogLevel() invalid value for tag 'Log_Level'";
  const std::string timestamp_invalid =
      "InputReader::getTimeStamp() invalid value for tag 'TimeStamp'";
  const std::string predictor_missing =
      "InputReader::getPredictorVariablesFileName()'Predictor_Variables' not found!";
  const std::string unreadable = "InputReader::InputReader could not read 'config.xml'!";
  return {
      // The parser's own message follows as a DETAIL line.
      {"not_well_formed", "<Tavio><Configuration></Tavio>",
       error_line(unreadable) +
           "\nDETAIL [T] the XML parser reports, at line 1: Error=XML_ERROR_MISMATCHED_ELEMENT "
           "ErrorID=14 (0xe) Line number=1: XMLElement name=Configuration\n",
       unreadable,
       "InputReader::InputReader(config.xml) read configuration file..."},
      // The seed is read right after loading, before the first dot.
      {"seed_out_of_range",
       with_element(kValidConfiguration, "Statistics",
                    "<Statistics>yes</Statistics><Random_Seed>4294967296</Random_Seed>"),
       error_line(seed_invalid) +
           range_detail("Configuration/Random_Seed", "0 to 4294967295", "4294967296"),
       seed_invalid, "InputReader::getRandomSeed()..."},
      // The level comes right after the seed; until it is known the trace is
      // written in full.
      {"log_level_invalid",
       with_element(kValidConfiguration, "Statistics",
                    "<Statistics>yes</Statistics><Log_Level>verbose</Log_Level>"),
       error_line(level_invalid) +
           detail_line("Configuration/Log_Level takes DEBUG, INFO or ERROR (or the same in lower "
                       "case); 'verbose' is none of them"),
       level_invalid, "InputReader::getLogLevel()..."},
      {"iterations_negative", with_value("Number_Of_Iterations", "-3"),
       "." + error_line(iterations_invalid) +
           range_detail("Configuration/Number_Of_Iterations", "0 to 65535", "-3"),
       iterations_invalid,
       "InputReader::getNumberOfIterations()..."},
      {"iterations_beyond_16_bits", with_value("Number_Of_Iterations", "70000"),
       "." + error_line(iterations_invalid) +
           range_detail("Configuration/Number_Of_Iterations", "0 to 65535", "70000"),
       iterations_invalid,
       "InputReader::getNumberOfIterations()..."},
      // The first bad setting in start-up order is the one reported.
      {"iterations_before_type",
       with_element(with_value("Number_Of_Iterations", "x"), "Type", "<Type>plot-Buffer</Type>"),
       "." + error_line(iterations_invalid) +
           range_detail("Configuration/Number_Of_Iterations", "0 to 65535", "x"),
       iterations_invalid,
       "InputReader::getNumberOfIterations()..."},
      {"type_misspelt", with_value("Type", "plot-Buffer"),
       "." + error_line(type_invalid) +
           detail_line("PlotSet/Type takes Plot-Buffer, PLOT-BUFFER, plot-buffer, Plot-Plot, "
                       "PLOT-PLOT or plot-plot; 'plot-Buffer' is none of them"),
       type_invalid, "InputReader::getPlotSetType() DONE."},
      {"no_numeric_distance", with_value("Distance", "<Value>abc</Value>"),
       ".\nERROR [T] InputReader::getConstraints() value abc not valid for Distance constraint!\n" +
           error_line(no_distances),
       no_distances, "InputReader::getConstraints()..."},
      {"predictor_file_missing", without("Predictor_Variables"),
       "." + error_line(predictor_missing) +
           detail_line("'Tavio/PlotSet/InputFiles' holds no element 'Predictor_Variables'"),
       predictor_missing,
       "InputReader::getPredictorVariablesFileName()..."},
      // Read after both Plot-Plot files: three dots, no result file yet.
      {"timestamp_after_data_files", with_value("TimeStamp", "Yes"),
       "..." + error_line(timestamp_invalid) +
           detail_line("PlotSet/OutputFiles/TimeStamp takes yes/YES or no/NO; 'Yes' is none of "
                       "them"),
       timestamp_invalid,
       "InputReader::getTimeStamp() DONE."},
  };
}

class ConfigurationFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ConfigurationFault, EndsRunWithItsErrorLine) {
  const FaultCase& c = GetParam();
  ScratchDirectory directory;
  directory.write("config.xml", c.configuration);
  directory.write("predictors.csv", "A1;10;20;3.5\nA2;40;60;4.0\nA3;70;100;2.2\n");
  directory.write("responses.csv", "A1;10;20;1.0\nA2;40;60;2.0\nA3;70;100;3.0\n");

  const RunResult result = run_in(directory.path(), {"config.xml"});

  EXPECT_EQ(result.exit_status, 1);
  const std::string console = replace_stamps(result.console);
  const std::size_t banner_end = console.find('\n');
  ASSERT_NE(banner_end, std::string::npos) << console;
  EXPECT_NE(console.substr(0, banner_end).find("Tavio 2.3.1"), std::string::npos) << console;
  EXPECT_EQ(console.substr(banner_end + 1), c.console_after_banner);

  const std::vector<std::string> log = lines_of(replace_stamps(directory.read("tavio23.log")));
  ASSERT_FALSE(log.empty());
  const auto error = log.back().starts_with("DETAIL [T] ") ? log.rbegin() + 1 : log.rbegin();
  ASSERT_NE(error, log.rend());
  EXPECT_EQ(*error, "ERROR [T] TavioException: " + c.message);
  const auto last_trace = std::find_if(log.rbegin(), log.rend(), [](const std::string& line) {
    return line.starts_with("DEBUG [T] ");
  });
  ASSERT_NE(last_trace, log.rend());
  EXPECT_EQ(*last_trace, "DEBUG [T] " + c.last_trace_line);
  EXPECT_FALSE(directory.exists("run1_raw.csv"));
}

INSTANTIATE_TEST_SUITE_P(Startup, ConfigurationFault, testing::ValuesIn(fault_cases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return info.param.label;
                         });

}  // namespace
}  // namespace tavio::e2e
