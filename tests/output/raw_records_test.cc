// SPDX-License-Identifier: GPL-3.0-or-later
// The raw file's header and lines, what is written for unavailable values,
// and that lines written before a fault stay in the file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "base/tavio_exception.h"
#include "base/unset.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "output/output_support.h"
#include "output/output_writer.h"
#include "statistics/anova_data.h"
#include "statistics/moran.h"
#include "statistics/regression_data.h"

namespace tavio {
namespace {

using output_test::FakeController;
using output_test::read_file;
using output_test::ScratchDirectory;

constexpr char kHeader[] =
    "RUN,DUPLIC,UNIQUE,CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,M,B,#PLOTS,SST,SSR,SSE,MSE,F,"
    "R-SQUARE,R,P_1,P_2,P_3,\n";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A plot set of the given plots (id, selected) in this order, shown to
// `controller` as the plots of the role `name` gives.
void add_plot_set(PlotSetList& sets, FakeController& controller, std::string_view name,
                  PlotSetType type, const std::vector<std::pair<const char*, bool>>& plots) {
  auto list = std::make_unique<PlotList>();
  for (const auto& [id, selected] : plots) {
    list->add(std::make_unique<Plot>(id));
    if (selected) list->select(list->size() - 1);
  }
  (name == kPlotPlotResponseSetName ? controller.response_plots : controller.predictor_plots) =
      list.get();
  sets.add(std::make_unique<PlotSet>(std::move(list), nullptr, type, name));
}

// The settings of a writer on `base_name` that reports `samples`: the raw
// and aggregated files with statistics (and the Moran file with `moran`),
// else the plots file.
RunSettings writer_settings(const std::string& base_name, const SamplerOptions& samples,
                            bool statistics, bool moran) {
  RunSettings settings;
  settings.sampler = samples;
  settings.output = {base_name, false, !statistics};
  settings.statistics.enabled = statistics;
  settings.statistics.moran = moran;
  return settings;
}

class RawRecordsTest : public ::testing::Test {
 protected:
  RawRecordsTest() {
    regression_.set_m(1, 1.23456789);
    regression_.setB(-12.25);
    anova_.setNumberOfPlots(2);
    anova_.setSST(1234.56789);
    anova_.setSSR(0.0001);
    anova_.setSSE(0.00001);
    anova_.setMSE(1e10);
    anova_.setF(123456789);
    anova_.setRSquare(0.5);
    anova_.setR(-0.70710678118);
    controller_.constraint = &constraint_;
    controller_.regression = &regression_;
    controller_.anova = &anova_;
    controller_.selected_plots = 2;
  }

  std::unique_ptr<OutputWriter> make_writer(bool statistics = true, bool moran = false) {
    const RunSettings settings = writer_settings(base_, samples_, statistics, moran);
    return std::make_unique<OutputWriter>(settings, std::vector<RunFile>{},
                                          OutputWriter::makePlotObserver(settings, 1, console_),
                                          questions_, console_);
  }
  // The raw file after the writer closed it.
  std::string raw_file(OutputWriter& writer) {
    writer.close_output_streams();
    return read_file(base_ + "_raw.csv");
  }

  ScratchDirectory directory_;
  std::string base_ = directory_.path("results");
  FakeController controller_;
  SamplerOptions samples_{.maximum_plots = 3, .duplicates_allowed = false, .unique_enforce = true};
  DistanceConstraint constraint_{"DISTANCE", 50, 2, OUTSIDE};
  RegressionData regression_{1};
  AnovaData anova_;
  std::ostringstream console_;
  output_test::AgreeingQuestions questions_;
};

TEST_F(RawRecordsTest, HeaderOnceThenOneLinePerRunWithThePlotBufferIds) {
  PlotSetList sets;
  add_plot_set(sets, controller_, kPlotBufferSetName, PlotSetType::kPlotBuffer,
               {{"12", true}, {"7", false}, {"40", true}});
  const auto writer = make_writer();
  writer->rawRow(controller_, 1);
  constraint_ = DistanceConstraint("DISTANCE", 250.5, 1, INSIDE);
  writer->rawRow(controller_, 2);
  EXPECT_EQ(raw_file(*writer),
            std::string(kHeader) +
                "1,NO,YES,DISTANCE,OUTSIDE,50,2,100,1.234568,-12.250000,2,1234.56789,0.0001,"
                "1e-05,1e+10,123456789,0.5,-0.7071067812,12,40,\n"
                "2,NO,YES,DISTANCE,INSIDE,250.5,1,250.5,1.234568,-12.250000,2,1234.56789,0.0001,"
                "1e-05,1e+10,123456789,0.5,-0.7071067812,12,40,\n");
}

TEST_F(RawRecordsTest, PlotPlotRunsPairTheKthSelectedPlotsOfBothSets) {
  PlotSetList sets;
  add_plot_set(sets, controller_, kPlotPlotPredictorSetName, PlotSetType::kPlotPlot,
               {{"3", true}, {"5", false}, {"9", true}, {"11", true}});
  add_plot_set(sets, controller_, kPlotPlotResponseSetName, PlotSetType::kPlotPlot,
               {{"8", false}, {"2", true}, {"4", true}});
  controller_.plot_set_type = PlotSetType::kPlotPlot;
  samples_ = {.maximum_plots = 3, .duplicates_allowed = true, .unique_enforce = false};
  const auto writer = make_writer();
  writer->rawRow(controller_, 1);
  controller_.selected_plots = 1;
  writer->rawRow(controller_, 2);
  const std::string values = "DISTANCE,OUTSIDE,50,2,100,1.234568,-12.250000,2,1234.56789,0.0001,"
                             "1e-05,1e+10,123456789,0.5,-0.7071067812,";
  EXPECT_EQ(raw_file(*writer), std::string(kHeader) + "1,YES,NO," + values + "P_3/R_2,P_9/R_4,\n" +
                                   "2,YES,NO," + values + "P_3/R_2,\n");
}

// Ids of any length reach the plot columns whole: ids of up to 15 bytes,
// and lists that hold an id of 16 bytes or more, in either set.
TEST_F(RawRecordsTest, PlotIdsOfAnyLengthAreWrittenWhole) {
  const std::string fits = "abcdefghijklmno";
  const std::string longer = "abcdefghijklmnop";
  const struct {
    const char* name;
    std::string predictor, response;
  } cases[] = {{"both fit", fits, "x"}, {"long predictor", longer, "x"}, {"long response", "x", longer}};
  const std::string values = "DISTANCE,OUTSIDE,50,2,100,1.234568,-12.250000,2,1234.56789,0.0001,"
                             "1e-05,1e+10,123456789,0.5,-0.7071067812,";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const PlotSetType type : {PlotSetType::kPlotBuffer, PlotSetType::kPlotPlot}) {
      FakeController controller;
      controller.constraint = &constraint_;
      controller.regression = &regression_;
      controller.anova = &anova_;
      controller.selected_plots = 2;
      controller.plot_set_type = type;
      PlotSetList sets;
      if (type == PlotSetType::kPlotBuffer) {
        add_plot_set(sets, controller, kPlotBufferSetName, type,
                     {{c.predictor.c_str(), true}, {"7", false}, {c.response.c_str(), true}});
      } else {
        add_plot_set(sets, controller, kPlotPlotPredictorSetName, type,
                     {{"1", true}, {c.predictor.c_str(), true}});
        add_plot_set(sets, controller, kPlotPlotResponseSetName, type,
                     {{c.response.c_str(), true}, {"2", true}});
      }
      const std::string plots = type == PlotSetType::kPlotBuffer
                                    ? c.predictor + "," + c.response + ","
                                    : "P_1/R_" + c.response + ",P_" + c.predictor + "/R_2,";
      base_ = directory_.path(std::string(c.name) + std::to_string(static_cast<int>(type)));
      OutputWriter writer(writer_settings(base_, samples_, true, false), {}, nullptr, questions_,
                          console_);
      writer.rawRow(controller, 1);
      writer.rawRow(controller, 2);
      EXPECT_EQ(raw_file(writer), std::string(kHeader) + "1,NO,YES," + values + plots + "\n" +
                                      "2,NO,YES," + values + plots + "\n");
    }
  }
}

// Columns 4 to 18 for unavailable or unusable values; the plot list is
// empty, so no plot columns follow.
struct InvalidCase {
  const char* name;
  bool constraint, regression, anova;
  double m, b, sst, ssr, sse, mse, f, r_square, r;
  const char* columns;
};

class InvalidFieldsTest : public RawRecordsTest,
                          public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidFieldsTest, KeepsTheLineAlignedWithTheHeader) {
  const InvalidCase& c = GetParam();
  regression_ = RegressionData(1);
  regression_.set_m(1, c.m);
  regression_.setB(c.b);
  anova_.setSST(c.sst);
  anova_.setSSR(c.ssr);
  anova_.setSSE(c.sse);
  anova_.setMSE(c.mse);
  anova_.setF(c.f);
  anova_.setRSquare(c.r_square);
  anova_.setR(c.r);
  controller_.constraint = c.constraint ? &constraint_ : nullptr;
  controller_.regression = c.regression ? &regression_ : nullptr;
  controller_.anova = c.anova ? &anova_ : nullptr;
  controller_.selected_plots = 1;
  const auto writer = make_writer();
  writer->rawRow(controller_, 7);
  EXPECT_EQ(raw_file(*writer), std::string(kHeader) + "7,NO,YES," + c.columns + "\n");
}

constexpr double U = kUnsetDouble;

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidFieldsTest,
    ::testing::Values(
        InvalidCase{"NoConstraintNoResults", false, false, false, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                    "INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,INVALID,1,INVALID,INVALID,"
                    "INVALID,INVALID,INVALID,INVALID,INVALID,"},
        InvalidCase{"RegressionWithoutAnova", true, true, false, 0.5, 0, 1, 1, 1, 1, 1, 1, 1,
                    "DISTANCE,OUTSIDE,50,2,100,0.500000,0.000000,1,INVALID,INVALID,INVALID,"
                    "INVALID,INVALID,INVALID,INVALID,"},
        InvalidCase{"AnovaWithoutRegression", true, false, true, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                    "DISTANCE,OUTSIDE,50,2,100,INVALID,INVALID,1,INVALID,INVALID,INVALID,"
                    "INVALID,INVALID,INVALID,INVALID,"},
        InvalidCase{"UnsetAndNonFiniteValues", true, true, true, U, kNaN, 5, U, kNaN, kInf,
                    -kInf, U, 0.25,
                    "DISTANCE,OUTSIDE,50,2,100,INVALID,INVALID,2,5,INVALID,INVALID,INVALID,"
                    "INVALID,INVALID,0.25,"},
        InvalidCase{"CoefficientsBeyondSinglePrecision", true, true, true, 1e39, -1e39, 0, 0, 0,
                    0, 0, 0, 0,
                    "DISTANCE,OUTSIDE,50,2,100,INVALID,INVALID,2,0,0,0,0,0,0,0,"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawRecordsTest, WithoutStatisticsNothingIsWritten) {
  const auto writer = make_writer(false);
  writer->rawRow(controller_, 1);
  EXPECT_EQ(writer->getRawFileName(), "");
  EXPECT_FALSE(std::filesystem::exists(base_ + "_raw.csv"));
}

TEST_F(RawRecordsTest, LinesWrittenBeforeAFaultStayInTheFile) {
  try {
    const auto writer = make_writer();
    for (std::uint16_t run = 1; run <= 3; ++run) writer->rawRow(controller_, run);
    throw TavioException("a later fault");
  } catch (const TavioException&) {
  }
  const std::string raw = read_file(base_ + "_raw.csv");
  EXPECT_EQ(raw.rfind(kHeader, 0), 0u);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 4);
  EXPECT_NE(raw.find("\n3,NO,YES,DISTANCE,"), std::string::npos);
}

// Lines are written in pieces; by the end of each constraint every line of
// it is in the file, whole and in order, also across many pieces.
TEST_F(RawRecordsTest, EachConstraintsLinesAreInTheFileAtItsEnd) {
  const auto writer = make_writer();
  const std::string line_end =
      ",NO,YES,DISTANCE,OUTSIDE,50,2,100,1.234568,-12.250000,2,1234.56789,0.0001,1e-05,1e+10,"
      "123456789,0.5,-0.7071067812,\n";
  std::string expected = kHeader;
  for (const int runs : {3000, 1}) {
    for (int run = 1; run <= runs; ++run) {
      writer->rawRow(controller_, static_cast<std::uint16_t>(run));
      expected += std::to_string(run) + line_end;
    }
    writer->aggregatedRow({1, constraint_, {}});
    ASSERT_EQ(read_file(base_ + "_raw.csv"), expected);
  }
}

// A file-size limit lets the header through and stops the first data line
// part-way when the constraint's lines are written at its end: the fault is
// reported, and the file is cut back to the header.
TEST_F(RawRecordsTest, AFileThatRefusesTheDataEndsTheRunAtTheConstraintsEndAndKeepsWholeLines) {
  const auto writer = make_writer();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto saved_signal = std::signal(SIGXFSZ, SIG_IGN);
  const rlim_t limit = sizeof kHeader - 1 + 10;
  const rlimit small{limit, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string fault;
  try {
    writer->rawRow(controller_, 1);
    writer->rawRow(controller_, 2);
    writer->aggregatedRow({1, constraint_, {}});
  } catch (const TavioException& thrown) {
    fault = thrown.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_signal);
  EXPECT_EQ(fault, "TavioException: OutputWriter::write_raw_statistics() '" + base_ +
                       "_raw.csv' could not be written!");
  EXPECT_EQ(read_file(base_ + "_raw.csv"), kHeader);
  // The fault is reported once; closing the other files goes on.
  writer->close_output_streams();
}

// The Moran file gets a line for every raw line, with its header once; a
// sample without a statistic keeps its columns with INVALID.
TEST_F(RawRecordsTest, TheMoranFileHasALinePerRawLine) {
  MoranResult tested;
  tested.outcome = MoranOutcome::kValid;
  tested.i = 0.25;
  tested.expectation = -0.0625;
  tested.variance = 0.0123456789012;
  tested.z = 2.8124;
  tested.p = 0.0024581;
  const MoranResult untested{MoranOutcome::kZeroDistance};
  const auto writer = make_writer(true, true);
  controller_.selected_plots = 12;
  controller_.moran = &tested;
  writer->rawRow(controller_, 1);
  controller_.moran = &untested;
  writer->rawRow(controller_, 2);
  controller_.moran = nullptr;
  constraint_ = DistanceConstraint("DISTANCE", 250.5, 1.5, INSIDE);
  controller_.selected_plots = 1;
  writer->rawRow(controller_, 3);
  writer->close_output_streams();
  EXPECT_EQ(read_file(base_ + "_moran.csv"),
            "RUN,CONSTR,S_TYPE,C_VALUE,C_MVALUE,#PLOTS,I,E_I,VAR_I,Z,P,\n"
            "1,DISTANCE,OUTSIDE,50,100,12,0.25,-0.0625,0.0123456789,2.8124,0.0024581,\n"
            "2,DISTANCE,OUTSIDE,50,100,12,INVALID,INVALID,INVALID,INVALID,INVALID,\n"
            "3,DISTANCE,INSIDE,250.5,375.75,1,INVALID,INVALID,INVALID,INVALID,INVALID,\n");
  const std::string raw = read_file(base_ + "_raw.csv");
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 4);
}

}  // namespace
}  // namespace tavio
