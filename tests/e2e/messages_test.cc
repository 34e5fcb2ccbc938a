// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user meets, through the real program: every input that used to
// give a plausible wrong result, a silent reading or a message naming the
// wrong thing now gives exactly these WARNING, ERROR and DETAIL lines (on the
// console, and in the log where it can be written) and this exit status; the
// summaries of nothing are INVALID; and at a terminal "yes" and Enter answers
// one question.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tavio::e2e {
namespace {

using Prepare = void (*)(ConfigurationText&, const ScratchDirectory&);

struct MessageCase {
  std::string label;
  Prepare prepare;
  int exit_status;
  // Every WARNING, ERROR and DETAIL line of the run, in order, with the time
  // stamps written "[T] " and the scratch directory "<DIR>".
  std::vector<std::string> lines;
  bool log_written = true;  // whether the log holds the same lines
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.label; }

std::string warning(const std::string& text) { return "WARNING [T] " + text; }
std::string error(const std::string& text) { return "ERROR [T] TavioException: " + text; }
std::string detail(const std::string& text) { return "DETAIL [T] " + text; }

// Plot-Buffer data whose distances come from the coordinate file `text`.
void coordinate_file(ConfigurationText& c, const ScratchDirectory& d, const std::string& text) {
  c.input_files =
      "<Plot_Coordinates>coordinates.csv</Plot_Coordinates>"
      "<Predictor_Variables>predictors.csv</Predictor_Variables>"
      "<Response_Variables>responses.csv</Response_Variables>";
  d.write("coordinates.csv", text);
}

// Plot-Plot data with the predictor file `predictors`.
void plot_plot_files(ConfigurationText& c, const ScratchDirectory& d,
                     const std::string& predictors) {
  c.type = "Plot-Plot";
  c.distances = "<Value>10</Value>";
  c.input_files =
      "<Predictor_Variables>pp_predictors.csv</Predictor_Variables>"
      "<Response_Variables>pp_responses.csv</Response_Variables>";
  d.write("pp_predictors.csv", predictors);
  d.write("pp_responses.csv", "B1;1000;2000;1.0\nB2;1040;2060;2.0\nB3;1070;2100;3.0\n");
}

const std::string kNumberForm =
    "; write numbers with digits, a point and an exponent only (1000, 12.5, 1.2e3)";

std::vector<MessageCase> message_cases() {
  const std::string iterations_invalid =
      "InputReader::getNumberOfIterations() invalid value for tag 'Number_Of_Iterations'";
  return {
      // Numbers out of range name the range.
      {"iterations_beyond_the_range",
       [](ConfigurationText& c, const ScratchDirectory&) { c.iterations = "70000"; },
       1,
       {error(iterations_invalid),
        detail("Configuration/Number_Of_Iterations takes a whole number from 0 to 65535 written "
               "with digits only; '70000' is none")}},
      // A misspelt required element: unknown, then missing with its parent
      // and the close name.
      {"required_element_misspelt",
       [](ConfigurationText& c, const ScratchDirectory& d) {
         std::string text = c.text();
         for (std::size_t at = text.find("Number_Of_Iterations>"); at != std::string::npos;
              at = text.find("Number_Of_Iterations>", at)) {
           text.erase(at + 19, 1);
         }
         d.write("run.xml", text);
       },
       1,
       {warning("InputReader::InputReader() the element 'Configuration/Number_Of_Iteration' is "
                "not a configuration element and is not read; did you mean "
                "'Configuration/Number_Of_Iterations'?"),
        error("InputReader::getNumberOfIterations()'Number_Of_Iterations' not found!"),
        detail("'Tavio/Configuration' holds no element 'Number_Of_Iterations'; it holds "
               "'Number_Of_Iteration', which is close: element names must match exactly, "
               "capitals included")}},
      // Misspelt optional elements would change nothing without a word.
      {"optional_elements_misspelt",
       [](ConfigurationText& c, const ScratchDirectory&) {
         c.further_settings =
             "<RandomSeed>2024</RandomSeed>"
             "<SpatialAutoCorrelation><Enable>yes</Enable></SpatialAutoCorrelation>";
         c.plot_set_settings = "<Coordinate>lonlat</Coordinate>";
       },
       0,
       {warning("InputReader::InputReader() the element 'Configuration/RandomSeed' is not a "
                "configuration element and is not read; did you mean "
                "'Configuration/Random_Seed'?"),
        warning("InputReader::InputReader() the element 'Configuration/SpatialAutoCorrelation' is "
                "not a configuration element and is not read; did you mean "
                "'Configuration/SpatialAutocorrelation'?"),
        warning("InputReader::InputReader() the element 'PlotSet/Coordinate' is not a "
                "configuration element and is not read; did you mean 'PlotSet/Coordinates'?")}},
      {"element_far_from_any_name",
       [](ConfigurationText& c, const ScratchDirectory&) {
         c.further_settings = "<Colour>red</Colour>";
       },
       0,
       {warning("InputReader::InputReader() the element 'Configuration/Colour' is not a "
                "configuration element and is not read")}},
      // Neither distance source: the matrix's own message and the other
      // choices.
      {"no_distance_source",
       [](ConfigurationText& c, const ScratchDirectory&) {
         c.input_files =
             "<Predictor_Variables>predictors.csv</Predictor_Variables>"
             "<Response_Variables>responses.csv</Response_Variables>";
       },
       1,
       {error("InputReader::getPlotDistanceMatrixFileName()'Plot_Distances' File not found!"),
        detail("'Tavio/PlotSet/InputFiles' holds no element 'Plot_Distances'; Plot-Buffer data "
               "take their distances from the distance matrix named there, or else from the "
               "id;x;y lines of the file named in 'PlotSet/InputFiles/Plot_Coordinates', or "
               "from a GIS layer given as 'Plot_Layer' with File and Id_Field")}},
      // A relative name is taken from the working directory.
      {"data_file_in_another_directory",
       [](ConfigurationText& c, const ScratchDirectory&) {
         c.input_files.replace(c.input_files.find("responses.csv"), 13, "survey/responses.csv");
       },
       1,
       {error("InputReader::validateDataSet() cannot open file 'survey/responses.csv'."),
        detail("path tried: '<DIR>/survey/responses.csv'; reason: No such file or directory; a "
               "relative name is taken from the working directory '<DIR>', not from the "
               "configuration file's directory")}},
      // Standard input at its end (/dev/null, a batch job) refuses.
      {"question_refused_from_a_stream",
       [](ConfigurationText&, const ScratchDirectory& d) { d.write("out_raw.csv", "old\n"); },
       1,
       {error("OutputWriter::confirmFileName(out_raw.csv) user exit!"),
        detail("standard input is not a terminal, so the answer was read from it, and at its "
               "end (as from /dev/null) the answer is no; to overwrite without a question run "
               "with --yes, or to keep the old files run in a fresh directory or set "
               "PlotSet/OutputFiles/TimeStamp to yes")}},
      // Repeated ids: both lines. The predictor values of a second line would
      // go beyond the buffers; a second response line is not used.
      {"predictor_id_repeated",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("predictors.csv",
                 "ID;100;250;500\nP1;3.2;4.1;5.0\nP2;2.2;3.3;4.4\nP3;1;2;3\nP2;7;8;9\n");
       },
       1,
       {error("InputReader::validateDataSet() the plotID 'P2' occurs more than once in the "
              "predictor file 'predictors.csv'!"),
        detail("file 'predictors.csv': line 5 repeats the plot id of line 3; each plot has one "
               "line, with one number per buffer radius")}},
      {"response_id_repeated",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("responses.csv", "P1;12.7\nP2;8.9\nP3;10.4\nP1;99\n");
       },
       0,
       {warning("InputReader::validateDataSet() the plotID 'P1' occurs more than once in the "
                "response file 'responses.csv': line 4 repeats the plot id of line 1; the plot's "
                "response is the first value of line 1, and the values of the later lines are "
                "not used")}},
      // Coordinate file faults name the coordinate file, not the predictors.
      {"coordinate_file_tab_separated",
       [](ConfigurationText& c, const ScratchDirectory& d) {
         coordinate_file(c, d, "P1\t0\t0\nP2\t120.5\t0\nP3\t0\t300\n");
       },
       1,
       {error("InputReader::readPlotCoordinates() the file 'coordinates.csv' has no line with a "
              "plot id and two coordinates!"),
        detail("file 'coordinates.csv', line 1 'P1\\x090\\x090': a tab does not separate fields; "
               "write id;x;y with semicolons, commas or blanks between the fields")}},
      {"coordinate_file_empty",
       [](ConfigurationText& c, const ScratchDirectory& d) { coordinate_file(c, d, ""); },
       1,
       {error("InputReader::readPlotCoordinates() the file 'coordinates.csv' has no line with a "
              "plot id and two coordinates!"),
        detail("file 'coordinates.csv' is empty; each plot's line reads id;x;y with two "
               "numbers")}},
      {"distance_matrix_empty",
       [](ConfigurationText&, const ScratchDirectory& d) { d.write("matrix.csv", ""); },
       1,
       {error("InputReader::create_plots_from_distance_matrix() the header of the distance "
              "matrix 'matrix.csv' names no plot!"),
        detail("file 'matrix.csv' is empty; the header line reads a first field of any text and "
               "then the plot ids (ID;P1;P2;P3)")}},
      {"coordinate_with_a_decimal_comma",
       [](ConfigurationText& c, const ScratchDirectory& d) {
         coordinate_file(c, d, "P1;5305,5;2471,25\nP2;5000;2000\nP3;5100.5;2100\n");
       },
       0,
       {warning("InputReader::read_plot_coordinates(coordinates.csv) 1 line holds more fields "
                "than the id and the two coordinates, which are read, the first of them line 1; "
                "the fields after them are not used. A decimal comma splits a value in two (12,7 "
                "is read as 12 and 7): write decimals with a point")}},
      // Numbers followed by text in every kind of data file.
      {"coordinate_followed_by_text",
       [](ConfigurationText& c, const ScratchDirectory& d) {
         coordinate_file(c, d, "P1;5305.5;2471\nP2;5000;2000\nP3;5100.5;2100m\n");
       },
       0,
       {warning("InputReader::read_plot_coordinates(coordinates.csv) 1 number goes on with other "
                "text, the first of them '2100m' in line 3, read as 2100" +
                kNumberForm)}},
      {"predictor_values_followed_by_text",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("predictors.csv",
                 "ID;100;250;500\nP1;3.2;4.1;5.0\nP2;2.2;1_000;4.4\nP3;0x1f4;12abc;3\n");
       },
       0,
       {warning("InputReader::create_variables(predictors.csv) 3 numbers go on with other text, "
                "the first of them '1_000' in line 3, read as 1" +
                kNumberForm)}},
      {"radius_followed_by_text",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("predictors.csv", "ID;100;250;5_00\nP1;3.2;4.1;5.0\nP2;2.2;3.3;4.4\nP3;1;2;3\n");
       },
       0,
       {warning("InputReader::create_cirular_plot_buffers(predictors.csv) 1 number goes on with "
                "other text, the first of them '5_00' in line 1, read as 5" +
                kNumberForm)}},
      {"response_followed_by_text",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("responses.csv", "P1;12.7\nP2;8.9kg\nP3;10.4\n");
       },
       0,
       {warning("InputReader::create_variables(responses.csv) 1 number goes on with other text, "
                "the first of them '8.9kg' in line 2, read as 8.9" +
                kNumberForm)}},
      {"distance_followed_by_text",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("matrix.csv", "ID;P1;P2;P3\nP1;0;120.5;300\nP2;120.5;0;95m\nP3;300;95;0\n");
       },
       0,
       {warning("InputReader::assign_distances(matrix.csv) 1 number goes on with other text, the "
                "first of them '95m' in line 3, read as 95" +
                kNumberForm)}},
      {"plot_plot_value_followed_by_text",
       [](ConfigurationText& c, const ScratchDirectory& d) {
         plot_plot_files(c, d, "A1;1000;2000;3.5\nA2;1040;2060;5.5.5\nA3;1070;2100;2.2\n");
       },
       0,
       {warning("InputReader::create_plots_and_variables(pp_predictors.csv) 1 number goes on "
                "with other text, the first of them '5.5.5' in line 2, read as 5.5" +
                kNumberForm)}},
      // A layer's text field is read as a data file's value, with the same
      // warning; its place is the feature.
      {"layer_value_followed_by_text",
       [](ConfigurationText& c, const ScratchDirectory& d) {
         const auto layer = [](const std::string& second_value) {
           const auto feature = [](const std::string& id, const std::string& x,
                                   const std::string& value) {
             return R"({"type":"Feature","properties":{"id":")" + id + R"(","v":)" + value +
                    R"(},"geometry":{"type":"Point","coordinates":[)" + x + ",52.1]}}";
           };
           return R"({"type":"FeatureCollection","features":[)" + feature("A", "5.1", "\"1\"") +
                  "," + feature("B", "5.2", second_value) + "," +
                  feature("C", "5.3", "\"3\"") + "]}";
         };
         c.type = "Plot-Plot";
         c.input_files =
             "<Predictor_Layer><File>predictors.geojson</File><Id_Field>id</Id_Field>"
             "<Value_Field>v</Value_Field></Predictor_Layer>"
             "<Response_Layer><File>responses.geojson</File><Id_Field>id</Id_Field>"
             "<Value_Field>v</Value_Field></Response_Layer>";
         d.write("predictors.geojson", layer("\"2,5\""));
         d.write("responses.geojson", layer("\"2.5\""));
       },
       0,
       {warning("InputReader::read_layer(predictors.geojson) 1 number goes on with other text, "
                "the first of them '2,5' in feature 1, read as 2" +
                kNumberForm)}},
      // Moran's I needs the regressions.
      {"moran_without_statistics",
       [](ConfigurationText& c, const ScratchDirectory&) {
         c.statistics = "no";
         c.further_settings = "<SpatialAutocorrelation><Enable>yes</Enable></SpatialAutocorrelation>";
       },
       0,
       {warning("Controller::initialize() SpatialAutocorrelation/Enable is yes while Statistics "
                "is no: Moran's I is computed from the regressions' residuals, so it is not "
                "computed and no Moran file is written; set Configuration/Statistics to yes for "
                "it")}},
      // A log that cannot be written is said once, on the console: here a
      // log beyond the file-size limit, as a full disk would refuse it.
      {"log_not_writable",
       [](ConfigurationText&, const ScratchDirectory& d) {
         d.write("tavio23.log", std::string(600'000, '.'));
         d.write("run.sh", "ulimit -f 1000 && exec \"$1\" run.xml\n");
       },
       0,
       {warning("Logging::write() the log 'tavio23.log' cannot be written, so the rest of this "
                "run's trace is lost; path tried: '<DIR>/tavio23.log'; reason: File too large")},
       false},
  };
}

std::string normalised(std::string text, const ScratchDirectory& directory) {
  static const std::regex stamp(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] )");
  text = std::regex_replace(text, stamp, "[T] ");
  const std::string dir = std::filesystem::canonical(directory.path()).string();
  for (std::size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at)) {
    text.replace(at, dir.size(), "<DIR>");
  }
  return text;
}

std::vector<std::string> message_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(text)) {
    if (line.starts_with("WARNING [T] ") || line.starts_with("ERROR [T] ") ||
        line.starts_with("DETAIL [T] ")) {
      lines.push_back(line);
    }
  }
  return lines;
}

class Message : public testing::TestWithParam<MessageCase> {};

TEST_P(Message, IsExactlyTheLinesThatSayWhatToDo) {
  const MessageCase& c = GetParam();
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  ConfigurationText configuration;
  configuration.distances = "<Value>100</Value><Value>250</Value>";
  c.prepare(configuration, directory);
  if (!directory.exists("run.xml")) directory.write("run.xml", configuration.text());
  // A case may run tavio through a script of its own ("$1" is tavio).
  const RunResult result = directory.exists("run.sh")
                               ? run_script_in(directory.path(), ". ./run.sh")
                               : run_in(directory.path(), {"run.xml"});
  EXPECT_EQ(result.exit_status, c.exit_status) << result.console;
  EXPECT_EQ(message_lines(normalised(result.console, directory)), c.lines) << result.console;
  if (c.log_written) {
    EXPECT_EQ(message_lines(normalised(directory.read("tavio23.log"), directory)), c.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(NewUser, Message, testing::ValuesIn(message_cases()),
                         [](const testing::TestParamInfo<MessageCase>& info) {
                           return info.param.label;
                         });

// The aggregated row's fields by column name.
std::map<std::string, std::string> aggregated_row(const ScratchDirectory& directory,
                                                  std::size_t row) {
  const std::vector<std::string> lines = lines_of(directory.read("out_aggr.csv"));
  std::map<std::string, std::string> fields;
  if (lines.size() <= row) return fields;
  const std::vector<std::string> names = fields_of(lines[0]);
  const std::vector<std::string> values = fields_of(lines[row]);
  for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) fields[names[k]] = values[k];
  return fields;
}

// A summary of nothing is INVALID in exactly the columns of the quantities
// without a valid value; RUNS and the other summaries keep their values.
TEST(SummariesOfNothing, AreInvalidInExactlyTheirColumns) {
  struct Case {
    std::string label, iterations, maximum_plots;
    std::vector<std::string> invalid_quantities;  // every summary INVALID
    std::string runs;
  };
  const std::vector<std::string> all = {"PLT", "SST", "SSR", "SSE", "MSE", "F", "RR", "R"};
  // Samples of two plots have a fit, but no MSE (n - 2 = 0) and so no F.
  for (const Case& c : {Case{"no_iteration", "0", "4", all, "0"},
                        Case{"two_plot_samples", "20", "2", {"MSE", "F"}, "20"}}) {
    SCOPED_TRACE(c.label);
    ScratchDirectory directory;
    write_three_plot_buffer_set(directory);
    ConfigurationText configuration;
    configuration.iterations = c.iterations;
    configuration.maximum_plots = c.maximum_plots;
    configuration.distances = "<Value>100</Value>";
    directory.write("run.xml", configuration.text());
    ASSERT_EQ(run_in(directory.path(), {"run.xml"}).exit_status, 0);
    const std::map<std::string, std::string> row = aggregated_row(directory, 1);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("RUNS"), c.runs);
    for (const std::string& quantity : all) {
      const bool invalid = std::find(c.invalid_quantities.begin(), c.invalid_quantities.end(),
                                     quantity) != c.invalid_quantities.end();
      for (const char* summary : {"-MEAN", "-MIN", "-MAX", "-VAR", "-KON", "-SDE"}) {
        const std::string& value = row.at(quantity + summary);
        EXPECT_EQ(value == "INVALID", invalid) << quantity << summary << " is " << value;
      }
    }
  }
}

// The record lists the settings the run read: neither an element it does
// not know nor one it did not need.
TEST(RunRecordSettings, AreOnlyThoseTheRunRead) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  ConfigurationText configuration;
  configuration.functional_stability = "no";  // Maximum_Order is not read
  configuration.further_settings = "<RandomSeed>2024</RandomSeed>";
  configuration.distances = "<Value>100</Value>";
  directory.write("run.xml", configuration.text());
  ASSERT_EQ(run_in(directory.path(), {"run.xml"}).exit_status, 0);
  const nlohmann::json settings =
      nlohmann::json::parse(directory.read("out_run.json"))["configuration"]["settings"];
  EXPECT_EQ(settings["Configuration/Random_Seed"], "7");
  EXPECT_EQ(settings["Configuration/FunctionalStability/Enable"], "no");
  EXPECT_EQ(settings["PlotSet/Constraints/Distance"], nlohmann::json::array({"100"}));
  for (const char* unread : {"Configuration/RandomSeed", "Configuration/FunctionalStability/Maximum_Order",
                             "Configuration/FunctionalStability/Percentage_Of_Runs"}) {
    EXPECT_FALSE(settings.contains(unread)) << unread << " in " << settings.dump();
  }
}

// Runs tavio in `directory` with a pseudo-terminal as standard input and
// output, writing `typed` to it as a user would; returns the exit status and
// everything the terminal showed. Skips when no pseudo-terminal can be had.
RunResult run_at_a_terminal(const ScratchDirectory& directory, const std::string& typed) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return {-2, ""};
  if (child == 0) {
    if (::chdir(directory.path().c_str()) != 0) ::_exit(127);
    ::execl(TAVIO_BINARY, TAVIO_BINARY, "run.xml", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The terminal keeps the typed line until the program reads it, as a
  // line discipline does for a person typing ahead.
  if (::write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    return {-2, ""};
  }
  RunResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(terminal, buffer, sizeof buffer)) > 0) {
    result.console.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(AnswersAtATerminal, AreWholeLinesSoYesOverwritesEveryFile) {
  ScratchDirectory directory;
  write_three_plot_buffer_set(directory);
  ConfigurationText configuration;
  configuration.distances = "<Value>100</Value>";
  directory.write("run.xml", configuration.text());
  for (const char* name : {"out_raw.csv", "out_aggr.csv", "out_plots.csv"}) {
    directory.write(name, "old\n");
  }
  const RunResult result = run_at_a_terminal(directory, "yes\nyes\nyes\n");
  if (result.exit_status == -2) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(result.exit_status, 0) << result.console;
  for (const char* name : {"out_raw.csv", "out_aggr.csv", "out_plots.csv"}) {
    EXPECT_NE(directory.read(name), "old\n") << name;
    EXPECT_NE(result.console.find(std::string("'") + name + "' already exists!"),
              std::string::npos)
        << result.console;
  }
}

}  // namespace
}  // namespace tavio::e2e
