// SPDX-License-Identifier: GPL-3.0-or-later
// The plot observer: the records of selected plots per constraint, run and
// position in both layouts, the plots file's header and data lines with their
// empty groups, the progress dots, and every logged refusal.
#include "observers/plot_observer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/plot_list.h"
#include "observers/observers_support.h"

namespace tavio {
namespace {

using observers_test::add_plot_set;
using observers_test::FakeController;
using observers_test::LogTail;
using observers_test::select_only;

class PlotObserverTest : public testing::Test {
 protected:
  PlotObserverTest() { controller_.constraint = &constraint_; }

  static std::string header(const PlotObserver& observer) {
    std::ostringstream out;
    out.precision(10);
    observer.write_header(out);
    return out.str();
  }
  // The data lines; the progress dots go to dots_.
  std::string data(const PlotObserver& observer) {
    std::ostringstream out;
    out.precision(10);
    dots_.str("");
    observer.write_lines(out);
    return out.str();
  }
  // An observer of `type` whose progress dots go to dots_.
  PlotObserver make(std::uint16_t maximum_plots, std::uint16_t iterations,
                    std::uint16_t constraints, PlotSetType type = PlotSetType::kPlotBuffer) {
    return PlotObserver(type, maximum_plots, iterations, constraints, &dots_);
  }
  // Adds the plot set `name` and shows its plots to the observers as the
  // plots of the role the name gives.
  PlotList& add_plots(std::string_view name, const std::vector<observers_test::TestPlot>& plots) {
    PlotList& list = add_plot_set(sets_, name, plots);
    (name == kPlotPlotResponseSetName ? controller_.response_plots : controller_.predictor_plots) =
        &list;
    return list;
  }

  FakeController controller_;
  PlotSetList sets_;
  std::ostringstream dots_;
  DistanceConstraint constraint_{"DISTANCE", 100, 2, OUTSIDE};
};

TEST_F(PlotObserverTest, PlotBufferRunWithTwoPlotsAndASkippedRun) {
  add_plots(kPlotBufferSetName,
      {{"7", {1.5, 0.3}, 10, true}, {"8", {3, 4}, 11, false}, {"9", {5.5, -6.5}, 12, true}});
  PlotObserver observer = make(3, 2, 1);
  controller_.buffer_index = 1;
  observer.observe(controller_, 0);
  controller_.plot_set_type = PlotSetType::kPlotPlot;
  EXPECT_EQ(header(observer), "1_100_ID,1_100_P,1_100_R,\n")
      << "the type given at construction fixes the layout";
  EXPECT_EQ(data(observer), "7,0.3000000119,10,\n9,-6.5,12,\n,,,\n");
}

TEST_F(PlotObserverTest, GroupsFollowConstraintsThenRunsInTheCurrentPlotOrder) {
  PlotList& plots =
      add_plots(kPlotBufferSetName,
                   {{"1", {0.5}, 100, true}, {"2", {-1.25}, 200, false}, {"3", {3}, 300, false}});
  PlotObserver observer = make(2, 2, 2);
  const DistanceConstraint first{"DISTANCE", 10, 1, INSIDE};
  const DistanceConstraint second{"DISTANCE", 20.5, 1, INSIDE};
  controller_.constraint = &first;
  observer.observe(controller_, 0);
  controller_.constraint = &second;
  controller_.constraint_number = 2;
  select_only(plots, {true, true, false});
  observer.observe(controller_, 0);
  plots.swapPositions(0, 2);
  select_only(plots, {true, false, true});
  observer.observe(controller_, 1);
  EXPECT_EQ(header(observer),
            "1_10_ID,1_10_P,1_10_R,1_20.5_ID,1_20.5_P,1_20.5_R,2_20.5_ID,2_20.5_P,2_20.5_R,\n");
  EXPECT_EQ(data(observer),
            "1,0.5,100,1,0.5,100,3,3,300,\n"
            ",,,2,-1.25,200,1,0.5,100,\n");
}

TEST_F(PlotObserverTest, PlotPlotRecordsAsManyPositionsAsTheSmallerSample) {
  add_plots(kPlotPlotPredictorSetName,
      {{"11", {1}, 0, true}, {"12", {2}, 0, true}, {"13", {3}, 0, true}, {"14", {4}, 0, true}});
  add_plots(kPlotPlotResponseSetName,
               {{"21", {}, 0.25, true},
                {"20", {}, 9, false},
                {"22", {}, 0.5, true},
                {"23", {}, 0.75, true}});
  const DistanceConstraint constraint{"DISTANCE", 50, 1, OUTSIDE};
  controller_.constraint = &constraint;
  controller_.plot_set_type = PlotSetType::kPlotPlot;
  controller_.selected_plots = 3;
  PlotObserver observer = make(5, 1, 1, PlotSetType::kPlotPlot);
  const LogTail log;
  observer.observe(controller_, 0);
  EXPECT_EQ(log.count("PlotObserver::observe() index: 3 >  MaxPlots!"), 1);
  EXPECT_EQ(log.count("MaxPlots"), 1);
  EXPECT_EQ(header(observer), "1_50_ID,1_50_P,1_50_ID,1_50_R,\n");
  EXPECT_EQ(data(observer), "11,1,21,0.25,\n12,2,22,0.5,\n13,3,23,0.75,\n,,,,\n,,,,\n");
}

TEST_F(PlotObserverTest, PlotsBeyondTheMaximumAreLoggedOneLineEach) {
  add_plots(kPlotBufferSetName,
      {{"1", {1}, 1, true}, {"2", {2}, 2, true}, {"3", {3}, 3, true}, {"4", {4}, 4, true}});
  PlotObserver observer = make(2, 1, 1);
  const LogTail log;
  observer.observe(controller_, 0);
  EXPECT_EQ(log.count("PlotObserver::observe() index: 2 >  MaxPlots!"), 2);
  EXPECT_EQ(data(observer), "1,1,1,\n2,2,2,\n");
}

TEST_F(PlotObserverTest, RefusedRunsAreLoggedAndLeaveNoTrace) {
  struct Case {
    const char* name;
    std::uint16_t constraint_number;
    std::uint16_t run_index;
    const char* log_line;
  };
  const Case cases[] = {
      {"RunBeyondTheRuns", 1, 2,
       "PlotObserver::observe(2) plotlist undefined!"},
      {"ConstraintBeyondTheConstraints", 2, 0,
       "PlotObserver::observe() constraint_index: 2 >  MaxConstraints!"},
      {"ConstraintNumberZero", 0, 0,
       "PlotObserver::observe() constraint_index: 0 >  MaxConstraints!"},
  };
  add_plots(kPlotBufferSetName, {{"5", {1}, 1, true}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller_.constraint_number = c.constraint_number;
    controller_.selected_plots = 1;
    PlotObserver observer = make(1, 2, 1);
    const LogTail log;
    observer.observe(controller_, c.run_index);
    EXPECT_EQ(log.count(c.log_line), 1);
    EXPECT_EQ(header(observer), "\n");
    EXPECT_EQ(data(observer), "\n");
  }
}

TEST_F(PlotObserverTest, NoConstraintsGiveNoHeaderLine) {
  PlotObserver observer = make(2, 3, 0);
  const LogTail log;
  EXPECT_EQ(header(observer), "");
  EXPECT_EQ(log.count("PlotObserver::report_variable_names() number_of_constraints is 0! Abort to "
                      "avoid division by 0!"),
            1);
}

TEST_F(PlotObserverTest, ProgressDotsAtEveryTenthOfThePositions) {
  const std::pair<std::uint16_t, std::size_t> cases[] = {{25, 12}, {100, 9}, {5, 4},
                                                         {10, 9},  {1, 0},   {0, 0}};
  for (const auto& [positions, dots] : cases) {
    SCOPED_TRACE(positions);
    const PlotObserver observer = make(positions, 1, 1);
    const std::string lines = data(observer);
    EXPECT_EQ(dots_.str(), std::string(dots, '.'));
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), positions);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// The message reaches the console and the log before the run unwinds.
TEST(PlotObserverMemory, RoomBeyondTheMemoryThrowsAfterTheMessage) {
  const LogTail log;
  testing::internal::CaptureStdout();
  EXPECT_THROW(PlotObserver(PlotSetType::kPlotBuffer, 65535, 65535, 65535, nullptr),
               ReportedOutOfMemory);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR CLASS dintcube ::add(): lack of memory!\n");
  EXPECT_EQ(log.count("ERROR ERROR CLASS dintcube ::add(): lack of memory!"), 1);
}
#endif

TEST(PlotObserverId, IntegerValueOfTheIdText) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::pair<const char*, std::int32_t> cases[] = {
      {"7", 7},
      {"0012", 12},
      {"  -12x", -12},
      {"+5", 5},
      {"1.5", 1},
      {"abc", 0},
      {"", 0},
      {"- 3", 0},
      {"2147483647", kMax},
      {"99999999999", kMax},
      {"-99999999999", kMin},
      {"\t42", 42},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(PlotObserver::idNumber(text), value) << text;
}

}  // namespace
}  // namespace tavio
