// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration half of the InputReader: every getter's value forms and
// its exact messages, the XML-level faults, the constraint list, the trace
// lines and the ERROR line for a non-numeric distance.
#include "input/input_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "base/tavio_exception.h"
#include "input/config_support.h"
#include "input/reader_test_support.h"
#include "model/constraint.h"

namespace tavio {
namespace {

using test::kValidConfiguration;
using test::with_element;
using test::with_value;
using test::without;

// A reader on a configuration file written from `text`.
class ReaderOn {
 public:
  explicit ReaderOn(const std::string& text)
      : reader_(directory_.write("TavioConfig.xml", text)) {}
  InputReader& operator*() { return reader_; }
  InputReader* operator->() { return &reader_; }

 private:
  test::ScratchDir directory_;
  InputReader reader_;
};

std::string show(bool value) { return value ? "true" : "false"; }
std::string show(int value) { return std::to_string(value); }
std::string show(PlotSetType value) { return std::to_string(static_cast<int>(value)); }
std::string show(std::uint16_t value) { return std::to_string(value); }
std::string show(const std::string& value) { return value; }
std::string show(const std::optional<std::uint32_t>& value) {
  return value ? std::to_string(*value) : "none";
}
std::string show(SpatialWeights weights) {
  return weights == SpatialWeights::kInverseDistance ? "1/d" : "1/d2";
}
std::string show(LogLevel value) {
  switch (value) {
    case LogLevel::kError:
      return "ERROR";
    case LogLevel::kInfo:
      return "INFO";
    case LogLevel::kDebug:
      break;
  }
  return "DEBUG";
}
// Each constraint as distance "x" multiplier "/" sample type, comma-separated.
std::string show(const ConstraintList& list) {
  std::ostringstream out;
  for (std::size_t i = 0; i < list.count(); ++i) {
    const auto& constraint = dynamic_cast<const DistanceConstraint&>(list.get(i));
    EXPECT_EQ(constraint.getName(), "DISTANCE");
    out << (i == 0 ? "" : ",") << constraint.getDistance() << "x" << constraint.getMultiplier()
        << "/" << static_cast<int>(constraint.getSampleType());
  }
  return out.str();
}

template <auto getter>
std::string call(InputReader& reader) {
  return show((reader.*getter)());
}

const std::map<std::string, std::function<std::string(InputReader&)>> kGetters = {
    {"getNumberOfIterations", call<&InputReader::getNumberOfIterations>},
    {"getMaximumPlotsPerIteration", call<&InputReader::getMaximumPlotsPerIteration>},
    {"getDuplicateRetrials", call<&InputReader::getDuplicateRetrials>},
    {"getMaximumOrder", call<&InputReader::getMaximumOrder>},
    {"getPercentage", call<&InputReader::getPercentage>},
    {"getRandomSeed", call<&InputReader::getRandomSeed>},
    {"getLogLevel", call<&InputReader::getLogLevel>},
    {"getIncludeZeroRegression", call<&InputReader::getIncludeZeroRegression>},
    {"getDuplicatesAllowedFlag", call<&InputReader::getDuplicatesAllowedFlag>},
    {"getUniqueEnforceFlag", call<&InputReader::getUniqueEnforceFlag>},
    {"getFunctionalStability", call<&InputReader::getFunctionalStability>},
    {"getStatistics", call<&InputReader::getStatistics>},
    {"getWritePlots", call<&InputReader::getWritePlots>},
    {"getTimeStamp", call<&InputReader::getTimeStamp>},
    {"getSpatialAutocorrelation", call<&InputReader::getSpatialAutocorrelation>},
    {"getSpatialWeights", call<&InputReader::getSpatialWeights>},
    {"getPlotSetType", call<&InputReader::getPlotSetType>},
    {"getDistanceMatrixFileName", call<&InputReader::getDistanceMatrixFileName>},
    {"getPredictorVariablesFileName", call<&InputReader::getPredictorVariablesFileName>},
    {"getResponseVariablesFileName", call<&InputReader::getResponseVariablesFileName>},
    {"getOutputBaseName", call<&InputReader::getOutputBaseName>},
    {"getConstraints", call<&InputReader::getConstraints>},
};

// The getter's result as text, or the text of the exception that ended the
// run (also one thrown while loading the file).
std::string outcome(const std::string& configuration, const std::string& getter) {
  try {
    ReaderOn reader(configuration);
    return kGetters.at(getter)(*reader);
  } catch (const TavioException& fault) {
    return fault.what();
  }
}

std::string fault(const std::string& message) { return "TavioException: InputReader::" + message; }
std::string not_found(const std::string& getter, const std::string& tag) {
  return fault(getter + "()'" + tag + "' not found!");
}
std::string no_value(const std::string& getter, const std::string& tag) {
  return fault(getter + "() no value for tag '" + tag + "'");
}
std::string no_filename(const std::string& getter, const std::string& tag) {
  return fault(getter + "() no filename for tag '" + tag + "'");
}
std::string invalid(const std::string& getter, const std::string& tag) {
  return fault(getter + "() invalid value for tag '" + tag + "'");
}

std::string with_seed(const std::string& inner) {
  return with_element(kValidConfiguration, "Statistics",
                      "<Statistics>yes</Statistics><Random_Seed>" + inner + "</Random_Seed>");
}
std::string with_spatial(const std::string& inner) {
  return with_element(kValidConfiguration, "Statistics",
                      "<Statistics>yes</Statistics><SpatialAutocorrelation>" + inner +
                          "</SpatialAutocorrelation>");
}
std::string with_log_level(const std::string& inner) {
  return with_element(kValidConfiguration, "Statistics",
                      "<Statistics>yes</Statistics><Log_Level>" + inner + "</Log_Level>");
}
std::string with_distances(const std::string& inner) { return with_value("Distance", inner); }
std::string with_root(const std::string& name) {
  std::string text = kValidConfiguration;
  text.replace(text.find("<Tavio>"), 7, "<" + name + ">");
  text.replace(text.find("</Tavio>"), 8, "</" + name + ">");
  return text;
}

struct GetterCase {
  std::string getter;
  std::string configuration;
  std::string expected;  // the value as text, or the exception's text
};

void PrintTo(const GetterCase& c, std::ostream* out) { *out << c.getter << " -> " << c.expected; }

std::vector<GetterCase> getter_cases() {
  const std::string NOI = "Number_Of_Iterations";
  const std::string kNoi = "getNumberOfIterations";
  return {
      // The valid file: every getter reads its own leaf.
      {kNoi, kValidConfiguration, "7"},
      {"getMaximumPlotsPerIteration", kValidConfiguration, "20"},
      {"getDuplicateRetrials", kValidConfiguration, "50"},
      {"getMaximumOrder", kValidConfiguration, "3"},
      {"getPercentage", kValidConfiguration, "10"},
      {"getRandomSeed", kValidConfiguration, "none"},
      {"getIncludeZeroRegression", kValidConfiguration, "true"},
      {"getDuplicatesAllowedFlag", kValidConfiguration, "false"},
      {"getUniqueEnforceFlag", kValidConfiguration, "true"},
      {"getFunctionalStability", kValidConfiguration, "true"},
      {"getStatistics", kValidConfiguration, "true"},
      {"getWritePlots", kValidConfiguration, "false"},
      {"getTimeStamp", kValidConfiguration, "false"},
      {"getPlotSetType", kValidConfiguration, "2"},
      {"getDistanceMatrixFileName", kValidConfiguration, "distances.csv"},
      {"getPredictorVariablesFileName", kValidConfiguration, "predictors.csv"},
      {"getResponseVariablesFileName", kValidConfiguration, "responses.csv"},
      {"getOutputBaseName", kValidConfiguration, "run1"},
      {"getConstraints", kValidConfiguration, "100x1.5/1,250x1.5/1"},

      // Integer form: leading digits of a text that starts with a digit.
      {kNoi, with_value(NOI, "0"), "0"},
      {kNoi, with_value(NOI, "10x"), "10"},
      {kNoi, with_value(NOI, "00012"), "12"},
      {kNoi, with_value(NOI, "65535"), "65535"},
      {kNoi, with_value(NOI, "65536"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, "70000"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, "99999999999999999999999"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, "-3"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, "+3"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, ".3"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, "ten"), invalid(kNoi, NOI)},
      {kNoi, with_value(NOI, ""), no_value(kNoi, NOI)},
      {kNoi, with_element(kValidConfiguration, NOI, "<" + NOI + "/>"), no_value(kNoi, NOI)},
      {kNoi, with_value(NOI, "  \n  "), no_value(kNoi, NOI)},
      {kNoi, without(NOI), not_found(kNoi, NOI)},
      // Pretty-printed values, and a first child that is no text.
      {kNoi, with_value(NOI, "\n      1000\n    "), "1000"},
      {kNoi, with_value(NOI, "<!--12-->5"), "12"},
      {kNoi, with_value(NOI, "<n/>5"), invalid(kNoi, NOI)},
      {kNoi,
       with_element(kValidConfiguration, NOI,
                    "<" + NOI + ">4</" + NOI + "><" + NOI + ">9</" + NOI + ">"),
       "4"},
      {"getMaximumPlotsPerIteration", with_value("Maximum_Plots_Per_Iteration", "65535"), "65535"},
      {"getMaximumPlotsPerIteration", with_value("Maximum_Plots_Per_Iteration", "65536"),
       invalid("getMaximumPlotsPerIteration", "Maximum_Plots_Per_Iteration")},
      {"getMaximumPlotsPerIteration", with_value("Maximum_Plots_Per_Iteration", ""),
       no_value("getMaximumPlotsPerIteration", "Maximum_Plots_Per_Iteration")},
      {"getMaximumPlotsPerIteration", without("Maximum_Plots_Per_Iteration"),
       not_found("getMaximumPlotsPerIteration", "Maximum_Plots_Per_Iteration")},
      {"getDuplicateRetrials", with_value("Retrials", "2147483647"), "2147483647"},
      {"getDuplicateRetrials", with_value("Retrials", "2147483648"),
       invalid("getDuplicateRetrials", "Retrials")},
      {"getDuplicateRetrials", with_value("Retrials", "-1"),
       invalid("getDuplicateRetrials", "Retrials")},
      {"getDuplicateRetrials", with_value("Retrials", ""),
       no_value("getDuplicateRetrials", "Retrials")},
      {"getDuplicateRetrials", without("Retrials"), not_found("getDuplicateRetrials", "Retrials")},
      {"getMaximumOrder", with_value("Maximum_Order", "0"),
       invalid("getMaximumOrder", "Maximum_Order")},
      {"getMaximumOrder", with_value("Maximum_Order", "1"), "1"},
      {"getMaximumOrder", with_value("Maximum_Order", "5.5"), "5"},
      {"getMaximumOrder", with_value("Maximum_Order", "6"),
       invalid("getMaximumOrder", "Maximum_Order")},
      {"getMaximumOrder", with_value("Maximum_Order", "65541"),
       invalid("getMaximumOrder", "Maximum_Order")},
      {"getMaximumOrder", with_value("Maximum_Order", ""),
       no_value("getMaximumOrder", "Maximum_Order")},
      {"getMaximumOrder", without("Maximum_Order"), not_found("getMaximumOrder", "Maximum_Order")},
      {"getPercentage", with_value("Percentage_Of_Runs", "0"),
       invalid("getPercentage", "Percentage_Of_Runs")},
      {"getPercentage", with_value("Percentage_Of_Runs", "1"), "1"},
      {"getPercentage", with_value("Percentage_Of_Runs", "100"), "100"},
      {"getPercentage", with_value("Percentage_Of_Runs", "101"),
       invalid("getPercentage", "Percentage_Of_Runs")},
      {"getPercentage", with_value("Percentage_Of_Runs", ""),
       no_value("getPercentage", "Percentage_Of_Runs")},
      {"getPercentage", without("Percentage_Of_Runs"),
       not_found("getPercentage", "Percentage_Of_Runs")},
      {"getRandomSeed", with_seed("0"), "0"},
      {"getRandomSeed", with_seed("4294967295"), "4294967295"},
      {"getRandomSeed", with_seed("4294967296"), invalid("getRandomSeed", "Random_Seed")},
      {"getRandomSeed", with_seed("-1"), invalid("getRandomSeed", "Random_Seed")},
      {"getRandomSeed", with_seed("clock"), invalid("getRandomSeed", "Random_Seed")},
      {"getRandomSeed", with_seed(""), no_value("getRandomSeed", "Random_Seed")},
      {"getLogLevel", kValidConfiguration, "DEBUG"},
      {"getLogLevel", with_log_level("DEBUG"), "DEBUG"},
      {"getLogLevel", with_log_level("info"), "INFO"},
      {"getLogLevel", with_log_level("ERROR"), "ERROR"},
      {"getLogLevel", with_log_level("error"), "ERROR"},
      {"getLogLevel", with_log_level("debug"), "DEBUG"},
      {"getLogLevel", with_log_level("Info"), invalid("getLogLevel", "Log_Level")},
      {"getLogLevel", with_log_level("WARNING"), invalid("getLogLevel", "Log_Level")},
      {"getLogLevel", with_log_level(""), no_value("getLogLevel", "Log_Level")},

      // Flag form: true only for yes and YES, never an error.
      {"getStatistics", with_value("Statistics", "YES"), "true"},
      {"getStatistics", with_value("Statistics", "Yes"), "false"},
      {"getStatistics", with_value("Statistics", "true"), "false"},
      {"getStatistics", with_value("Statistics", "1"), "false"},
      {"getStatistics", with_value("Statistics", "\n   yes\n  "), "true"},
      {"getStatistics", with_value("Statistics", ""), no_value("getStatistics", "Statistics")},
      {"getDuplicatesAllowedFlag", with_value("Allow", "yes"), "true"},
      {"getIncludeZeroRegression", without("Report_Zero_Regressions"),
       not_found("getIncludeZeroRegression", "Report_Zero_Regressions")},
      {"getDuplicatesAllowedFlag", without("Allow"),
       not_found("getDuplicatesAllowedFlag", "Allow")},
      {"getUniqueEnforceFlag", without("Enforce"), not_found("getUniqueEnforceFlag", "Enforce")},
      {"getFunctionalStability", without("Enable"), not_found("getFunctionalStability", "Enable")},
      {"getStatistics", without("Statistics"), not_found("getStatistics", "Statistics")},
      {"getWritePlots", without("WritePlots"), not_found("getWritePlots", "WritePlots")},
      {"getIncludeZeroRegression", with_value("Report_Zero_Regressions", ""),
       no_value("getIncludeZeroRegression", "Report_Zero_Regressions")},
      {"getUniqueEnforceFlag", with_value("Enforce", ""),
       no_value("getUniqueEnforceFlag", "Enforce")},
      {"getWritePlots", with_value("WritePlots", ""), no_value("getWritePlots", "WritePlots")},
      // WritePlots belongs to Configuration, not to OutputFiles.
      {"getWritePlots",
       with_element(without("WritePlots"), "TimeStamp",
                    "<TimeStamp>no</TimeStamp><WritePlots>yes</WritePlots>"),
       not_found("getWritePlots", "WritePlots")},

      // TimeStamp: yes/YES, no/NO; anything else, or nothing, is invalid.
      {"getTimeStamp", with_value("TimeStamp", "yes"), "true"},
      {"getTimeStamp", with_value("TimeStamp", "YES"), "true"},
      {"getTimeStamp", with_value("TimeStamp", "NO"), "false"},
      {"getTimeStamp", with_value("TimeStamp", "Yes"), invalid("getTimeStamp", "TimeStamp")},
      {"getTimeStamp", with_value("TimeStamp", "No"), invalid("getTimeStamp", "TimeStamp")},
      {"getTimeStamp", with_value("TimeStamp", ""), invalid("getTimeStamp", "TimeStamp")},
      {"getTimeStamp", without("TimeStamp"), not_found("getTimeStamp", "TimeStamp")},

      // Spatial autocorrelation: off and inverse distances unless given.
      {"getSpatialAutocorrelation", kValidConfiguration, "false"},
      {"getSpatialAutocorrelation", with_spatial(""), "false"},
      {"getSpatialAutocorrelation", with_spatial("<Enable>yes</Enable>"), "true"},
      {"getSpatialAutocorrelation", with_spatial("<Enable>YES</Enable>"), "true"},
      {"getSpatialAutocorrelation", with_spatial("<Enable>no</Enable>"), "false"},
      {"getSpatialAutocorrelation", with_spatial("<Enable>Yes</Enable>"), "false"},
      {"getSpatialAutocorrelation", with_spatial("<Enable></Enable>"),
       no_value("getSpatialAutocorrelation", "Enable")},
      {"getSpatialWeights", kValidConfiguration, "1/d"},
      {"getSpatialWeights", with_spatial("<Enable>yes</Enable>"), "1/d"},
      {"getSpatialWeights", with_spatial("<Weights>inverse-distance</Weights>"), "1/d"},
      {"getSpatialWeights", with_spatial("<Weights>\n  inverse-distance-squared\n</Weights>"),
       "1/d2"},
      {"getSpatialWeights", with_spatial("<Weights>Inverse-Distance</Weights>"),
       invalid("getSpatialWeights", "Weights")},
      {"getSpatialWeights", with_spatial("<Weights>1/d</Weights>"),
       invalid("getSpatialWeights", "Weights")},
      {"getSpatialWeights", with_spatial("<Weights/>"), no_value("getSpatialWeights", "Weights")},

      // Plot-set type: only the six listed spellings.
      {"getPlotSetType", with_value("Type", "Plot-Buffer"), "1"},
      {"getPlotSetType", with_value("Type", "PLOT-BUFFER"), "1"},
      {"getPlotSetType", with_value("Type", "plot-buffer"), "1"},
      {"getPlotSetType", with_value("Type", "PLOT-PLOT"), "2"},
      {"getPlotSetType", with_value("Type", "plot-plot"), "2"},
      {"getPlotSetType", with_value("Type", "plot-Buffer"), invalid("getPlotSetType", "Type")},
      {"getPlotSetType", with_value("Type", "Plot_Plot"), invalid("getPlotSetType", "Type")},
      {"getPlotSetType", with_value("Type", ""), no_value("getPlotSetType", "Type")},
      {"getPlotSetType", without("Type"), not_found("getPlotSetType", "Type")},

      // File names as they stand; the distance matrix getter's own wording.
      {"getPredictorVariablesFileName",
       with_value("Predictor_Variables", "\n   data/my   plots.csv\n  "), "data/my plots.csv"},
      {"getPredictorVariablesFileName", with_value("Predictor_Variables", ""),
       no_filename("getPredictorVariablesFileName", "Predictor_Variables")},
      {"getPredictorVariablesFileName", without("Predictor_Variables"),
       not_found("getPredictorVariablesFileName", "Predictor_Variables")},
      {"getResponseVariablesFileName", with_value("Response_Variables", ""),
       no_filename("getResponseVariablesFileName", "Response_Variables")},
      {"getResponseVariablesFileName", without("Response_Variables"),
       not_found("getResponseVariablesFileName", "Response_Variables")},
      {"getOutputBaseName", with_value("BaseName", ""),
       no_filename("getOutputBaseName", "BaseName")},
      {"getOutputBaseName", without("BaseName"), not_found("getOutputBaseName", "BaseName")},
      {"getOutputBaseName", with_value("BaseName", "<!--note-->run1"), "note"},
      {"getOutputBaseName", with_value("BaseName", "<b/>run1"), "b"},
      {"getDistanceMatrixFileName", with_value("Plot_Distances", ""),
       "TavioException: InputReader::getPlotDistanceMatrixFileName() no filename for tag "
       "'Plot_Distances'"},
      {"getDistanceMatrixFileName", without("Plot_Distances"),
       "TavioException: InputReader::getPlotDistanceMatrixFileName()'Plot_Distances' File not "
       "found!"},

      // Missing branches and a root of another name: the leaf is not found.
      {kNoi, without("Configuration"), not_found(kNoi, NOI)},
      {"getPercentage", without("FunctionalStability"),
       not_found("getPercentage", "Percentage_Of_Runs")},
      {kNoi, with_root("tavio"), not_found(kNoi, NOI)},
      {"getConstraints", with_root("tavio"), not_found("getConstraints", "Constraints")},
      {"getConstraints", without("PlotSet"), not_found("getConstraints", "Constraints")},
      {"getRandomSeed", without("Configuration"), "none"},

      // Constraints: multiplier, then sample type, then the distances.
      {"getConstraints", without("Constraints"), not_found("getConstraints", "Constraints")},
      {"getConstraints", with_value("Multiplier", "0"), "100x0/1,250x0/1"},
      {"getConstraints", with_value("Multiplier", "2abc"), "100x2/1,250x2/1"},
      {"getConstraints", with_value("Multiplier", ".5"), invalid("getConstraints", "Multiplier")},
      {"getConstraints", with_value("Multiplier", "-1"), invalid("getConstraints", "Multiplier")},
      {"getConstraints", with_value("Multiplier", "1e999"),
       invalid("getConstraints", "Multiplier")},
      {"getConstraints", with_value("Multiplier", ""), no_value("getConstraints", "Multiplier")},
      {"getConstraints", without("Multiplier"), no_value("getConstraints", "Multiplier")},
      {"getConstraints", with_value("SampleType", "inside"), "100x1.5/0,250x1.5/0"},
      {"getConstraints", with_value("SampleType", "INSIDE"), "100x1.5/0,250x1.5/0"},
      {"getConstraints", with_value("SampleType", "OUTSIDE"), "100x1.5/1,250x1.5/1"},
      {"getConstraints", with_value("SampleType", "Outside"),
       invalid("getConstraints", "SampleType")},
      {"getConstraints", with_value("SampleType", ""), no_value("getConstraints", "SampleType")},
      {"getConstraints", without("SampleType"), no_value("getConstraints", "SampleType")},
      {"getConstraints",
       with_element(with_value("Multiplier", "x"), "SampleType", "<SampleType>x</SampleType>"),
       invalid("getConstraints", "Multiplier")},
      {"getConstraints", with_distances("<Value>100</Value><Value>abc</Value><Value>250</Value>"),
       "100x1.5/1,250x1.5/1"},
      {"getConstraints", with_distances("<Value>1e999</Value><Value>0</Value><Value>-5</Value>"),
       "0x1.5/1"},
      {"getConstraints", with_distances("<A>\n  300\n</A><!--c--><B>200.5m</B>"),
       "300x1.5/1,200.5x1.5/1"},
      {"getConstraints", with_distances("<Value>abc</Value><Value>.5</Value>"),
       fault("getConstraints() no values for 'Distance'")},
      {"getConstraints", with_distances(""), fault("getConstraints() no values for 'Distance'")},
      {"getConstraints", without("Distance"), fault("getConstraints() no values for 'Distance'")},
      {"getConstraints", with_distances("<Value>100</Value><Value/><Value>250</Value>"),
       fault("getConstraints() no value for Distance constraint")},
      {"getConstraints",
       with_element(kValidConfiguration, "Distance",
                    "<Distance><Value>5</Value></Distance><Distance><Value>6</Value></Distance>"),
       "5x1.5/1"},
  };
}

class GetterTest : public testing::TestWithParam<GetterCase> {};

TEST_P(GetterTest, GivesValueOrMessage) {
  const GetterCase& c = GetParam();
  SCOPED_TRACE(c.configuration);
  EXPECT_EQ(outcome(c.configuration, c.getter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Configuration, GetterTest, testing::ValuesIn(getter_cases()),
                         [](const testing::TestParamInfo<GetterCase>& info) {
                           return info.param.getter + "_" + std::to_string(info.index);
                         });

TEST(InputReaderLoading, UnreadableFileEndsConstruction) {
  struct Case {
    const char* label;
    std::optional<std::string> content;  // none: the file does not exist
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"blank", "  \n\n"},
      {"not well-formed", "<Tavio><Configuration></Tavio>"},
      {"truncated", kValidConfiguration.substr(0, kValidConfiguration.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ScratchDir directory;
    const std::string path =
        c.content ? directory.write("config.xml", *c.content) : directory.path("no.xml");
    try {
      InputReader reader(path);
      ADD_FAILURE() << "no exception";
    } catch (const TavioException& fault) {
      EXPECT_EQ(std::string(fault.what()),
                "TavioException: InputReader::InputReader could not read '" + path + "'!");
    }
  }
}

TEST(InputReaderLoading, AnswersRepeatedly) {
  ReaderOn reader(kValidConfiguration);
  EXPECT_EQ(reader->getPercentage(), 10);
  EXPECT_EQ(reader->getPercentage(), 10);
  const ConstraintList& first = reader->getConstraints();
  const ConstraintList& second = reader->getConstraints();
  EXPECT_NE(&first, &second) << "every call builds a new list";
  EXPECT_EQ(show(first), "100x1.5/1,250x1.5/1") << "an earlier list stays valid";
  EXPECT_EQ(show(second), show(first));
}

TEST(InputReaderConstraints, NonNumericDistanceIsReportedAsErrorLineAndSkipped) {
  ReaderOn reader(with_distances("<Value>100</Value><Value>abc</Value><Value>1e999</Value>"));
  testing::internal::CaptureStdout();
  const ConstraintList& list = reader->getConstraints();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(show(list), "100x1.5/1");
  const std::regex stamp(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\] )");
  EXPECT_EQ(
      std::regex_replace(console, stamp, "[T] "),
      "\nERROR [T] InputReader::getConstraints() value abc not valid for Distance constraint!\n"
      "\nERROR [T] InputReader::getConstraints() value 1e999 not valid for Distance "
      "constraint!\n");
}

bool appear_in_order(const std::vector<std::string>& lines,
                     const std::vector<std::string>& expected) {
  auto at = lines.begin();
  for (const std::string& line : expected) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(InputReaderTrace, EntryAndDoneLines) {
  const test::LogCapture log;
  test::ScratchDir directory;
  const std::string path = directory.write("trace.xml", with_value("TimeStamp", "Yes"));
  InputReader reader(path);
  reader.getNumberOfIterations();
  reader.getConstraints();
  EXPECT_THROW(reader.getTimeStamp(), TavioException);
  const std::vector<std::string> expected = {
      "DEBUG InputReader::InputReader(" + path + ") read configuration file...",
      "DEBUG InputReader::InputReader(" + path + ") read configuration file DONE.",
      "DEBUG InputReader::getNumberOfIterations()...",
      "DEBUG InputReader::getNumberOfIterations() DONE.",
      "DEBUG InputReader::getConstraints()...",
      "DEBUG InputReader::getConstraints() DONE.",
      // written once the text is found, before it is judged
      "DEBUG InputReader::getTimeStamp()...",
      "DEBUG InputReader::getTimeStamp() DONE.",
  };
  const std::vector<std::string> messages = log.lines();
  EXPECT_TRUE(appear_in_order(messages, expected)) << joined(messages);
}

}  // namespace
}  // namespace tavio
