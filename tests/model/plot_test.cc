// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/constraint.h"
#include "support/distance_list.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"

namespace tavio {
namespace {

template <typename T>
std::string reportOf(const T& item) {
  std::ostringstream out;
  item.report(out);
  return out.str();
}

TEST(PlotTest, ReportShowsUnsetCoordinatesAsZeroAndEveryVariable) {
  const CircularPlotBuffer buffer("buffer", 25);
  PlotList list;
  list.add(std::make_unique<Plot>("P1"));
  Plot& plot = list.byIndex(0);
  plot.addPredictorVariable(Variable("predictor", 3.5, &buffer));
  plot.addResponseVariable(Variable("response", 12.75));
  list.select(0);
  EXPECT_EQ(reportOf(plot),
            "Plot(id=P1) x=0,y=0,selected=yes)\n"
            "Variable(name=predictor value=3.5->CircularPlotBuffer::buffer(distance=25)\n\n"
            "Variable(name=response value=12.75->SpatialContext is NULL\n");
  EXPECT_EQ(reportOf(Plot("P2", 10, -20.5)), "Plot(id=P2) x=10,y=-20.5,selected=no)\n");
}

TEST(PlotTest, EqualsComparesIdTextsOnly) {
  EXPECT_TRUE(Plot("A", 1, 2).equals(Plot("A", 5, 6)));
  EXPECT_TRUE(Plot("A").notEquals(Plot("a")));
}

TEST(PlotTest, ChooseBufferTiesLimitsAndWrongSides) {
  struct Case {
    std::vector<double> radii;
    double d;
    SampleType sample_type;
    std::uint16_t expected;
    bool on_required_side;
  } cases[] = {
      {{50, 100, 100}, 100, OUTSIDE, 2, true},  // equal radii: the later wins
      {{50, 100, 100}, 100, INSIDE, 2, true},
      {{50, 100, 250}, 120, OUTSIDE, 1, true},  // closest from below
      {{50, 100, 250}, 120, INSIDE, 2, true},   // closest from above
      // None on the required side: the nearest radius, whichever the side.
      {{100, 50, 250}, 20, OUTSIDE, 1, false},
      {{0, 250, 500}, 1000, INSIDE, 2, false},
      {{500, 0, 250}, 1000, INSIDE, 0, false},
      {{100, 300}, 200, OUTSIDE, 0, true},
      {{300, 400, 300}, 200, OUTSIDE, 2, false},  // equally near: the later wins
      {{10, 2000000}, 2000000, OUTSIDE, 1, true},
      {{2000000, 5}, 1000005, OUTSIDE, 1, true},  // exactly 1.0e6 away still counts
      {{3000000, 10}, 1000000, INSIDE, 1, false},  // 2.0e6 above is not on the side
      {{5, 1, 3000000}, 2000000, INSIDE, 2, true},
  };
  for (const Case& c : cases) {
    std::vector<CircularPlotBuffer> buffers;
    for (double radius : c.radii) buffers.emplace_back("buffer", radius);
    Plot plot("P");
    for (const auto& buffer : buffers) plot.addPredictorVariable(Variable("predictor", 1, &buffer));
    const BufferChoice choice = plot.chooseBuffer(c.d, c.sample_type);
    EXPECT_EQ(choice.index, c.expected) << "d=" << c.d << " type=" << static_cast<int>(c.sample_type);
    EXPECT_EQ(choice.radius, c.radii[c.expected]) << "d=" << c.d;
    EXPECT_EQ(choice.on_required_side, c.on_required_side) << "d=" << c.d;
  }
}

TEST(PlotTest, FindBufferIndexPassesOverPredictorsWithoutBuffer) {
  const CircularPlotBuffer buffer("buffer", 80);
  Plot plot("P");
  plot.addPredictorVariable(Variable("predictor", 1, &buffer));
  plot.addPredictorVariable(Variable("predictor", 2));
  EXPECT_EQ(plot.findBufferIndex(100, OUTSIDE), 0);
}

class PlotListTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"P1", "P2", "P3", "P2"}) {
      auto plot = std::make_unique<Plot>(id);
      plot->addPredictorVariable(Variable("predictor", 10.0 + static_cast<double>(list_.size())));
      plot->addResponseVariable(Variable("response", 20.0 + static_cast<double>(list_.size())));
      list_.add(std::move(plot));
    }
  }
  PlotList list_;
};

TEST_F(PlotListTest, StableNumbersSurviveShuffling) {
  list_.swapPositions(0, 3);
  EXPECT_EQ(list_.at(0).getIndex(), 3u);
  EXPECT_EQ(&list_.byIndex(0), &list_.at(3));
  EXPECT_EQ(list_.at(0).getId(), "P2");
}

TEST_F(PlotListTest, FindByIdReturnsTheFirstInTheCurrentOrder) {
  EXPECT_EQ(list_.findById("P2"), &list_.byIndex(1));
  EXPECT_EQ(list_.findById("P9"), nullptr);
  list_.swapPositions(0, 3);
  EXPECT_EQ(list_.findById("P2"), &list_.byIndex(3));
  EXPECT_EQ(list_.findById("P3"), &list_.byIndex(2));
}

TEST_F(PlotListTest, ValuesIdsAndCountsFollowTheSelectionInListOrder) {
  EXPECT_EQ(list_.countSelected(), 0);
  EXPECT_TRUE(list_.getResponseValues(0).empty());
  EXPECT_TRUE(list_.getPredictorValues(0).empty());

  list_.selectAll();
  list_.deselect(1);
  list_.swapPositions(0, 2);  // order P3 P2 P1 P2'
  EXPECT_EQ(list_.getPredictorValues(0), (std::vector<double>{12, 10, 13}));
  EXPECT_EQ(list_.getResponseValues(0), (std::vector<double>{22, 20, 23}));
  std::ostringstream ids;
  list_.writeSelectedIds(ids);
  EXPECT_EQ(ids.str(), "P3,P1,P2,");
  std::ostringstream count;
  EXPECT_EQ(list_.reportSelectedCount(count), 3);
  EXPECT_EQ(count.str(), "3 Plots are selected.\n");
}

TEST_F(PlotListTest, SelectionRoundTripsThroughFlags) {
  PlotSelection selection(list_.size());
  selection.select(1);
  selection.select(3);
  list_.selectAll();
  list_.applySelection(selection);
  EXPECT_FALSE(list_.byIndex(0).isSelected());
  EXPECT_TRUE(list_.byIndex(3).isSelected());
  EXPECT_EQ(list_.getSelection().words()[0], selection.words()[0]);
}

TEST(PlotListBufferTest, FirstPlotStandsForAllAndEmptyListGives65535) {
  PlotList list;
  EXPECT_EQ(list.findBufferIndex(100, OUTSIDE), 65535);
  const CircularPlotBuffer small("buffer", 50);
  const CircularPlotBuffer large("buffer", 150);
  for (const CircularPlotBuffer* buffer : {&small, &large}) {
    auto plot = std::make_unique<Plot>("P");
    plot->addPredictorVariable(Variable("predictor", 1, buffer));
    list.add(std::move(plot));
  }
  EXPECT_EQ(list.findBufferIndex(100, OUTSIDE), 0);
  list.swapPositions(0, 1);
  EXPECT_EQ(list.findBufferIndex(200, OUTSIDE), 0);
  EXPECT_EQ(list.findBufferIndex(100, OUTSIDE), 0);  // 150 is not below 100
}

TEST(PlotListReportTest, ReportsEveryPlotInOrder) {
  PlotList list;
  list.add(std::make_unique<Plot>("A", 1, 2));
  list.add(std::make_unique<Plot>("B", 3, 4));
  list.swapPositions(0, 1);
  EXPECT_EQ(reportOf(list),
            "Plot(id=B) x=3,y=4,selected=no)\nPlot(id=A) x=1,y=2,selected=no)\n");
}

TEST(PlotSetListTest, FindsTheFirstSetOfAName) {
  PlotSetList sets;

  auto first = std::make_unique<PlotSet>(std::make_unique<PlotList>(),
                                         std::make_unique<DistanceList>(), PlotSetType::kPlotPlot,
                                         kPlotPlotPredictorSetName);
  PlotSet* predictor = first.get();
  sets.add(std::move(first));
  sets.add(std::make_unique<PlotSet>(nullptr, nullptr, PlotSetType::kPlotPlot,
                                     kPlotPlotPredictorSetName));
  EXPECT_EQ(sets.getPlotSet("Plot_Plot_Predictor"), predictor);
  EXPECT_EQ(sets.getPlotSet("Plot_Plot_Response"), nullptr);

  EXPECT_EQ(predictor->getType(), PlotSetType::kPlotPlot);
  EXPECT_NE(predictor->getPlots(), nullptr);
  EXPECT_EQ(predictor->getConstraints(), nullptr);
  ConstraintList constraints;
  predictor->setConstraints(&constraints);
  EXPECT_EQ(predictor->getConstraints(), &constraints);
  predictor->setDistances(nullptr);
  EXPECT_EQ(predictor->getDistances(), nullptr);
}

}  // namespace
}  // namespace tavio
