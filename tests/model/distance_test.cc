// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/tavio_exception.h"
#include "base/unset.h"
#include "model/constraint.h"
#include "spatial/coordinate_list.h"
#include "support/distance_list.h"
#include "support/distance_list_extras.h"
#include "model/distance_triangle.h"
#include "model/matrix_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"
#include "support/thrown_text.h"

namespace tavio {
namespace {

using testing_support::thrown_text;

TEST(DistanceTest, CalculatesTheEuclideanDistance) {
  Plot a("A", 0, 0);
  Plot b("B", 3, 4);
  Distance distance(&a, &b);
  EXPECT_TRUE(isUnset(distance.getDistance()));
  distance.calculateDistance();
  EXPECT_EQ(distance.getDistance(), 5);
}

TEST(DistanceTest, SecondCalculationLogsAndStoresTheSameValue) {
  Plot a("A", 0, 0);
  Plot b("B", 3, 4);
  Distance distance(&a, &b);
  distance.calculateDistance();
  testing::internal::CaptureStdout();
  distance.calculateDistance();
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "Distance::calculateDistance() distance was already set. Will overwrite!\n"),
            std::string::npos);
  EXPECT_EQ(distance.getDistance(), 5);
}

TEST(DistanceTest, MissingPlotsOrCoordinatesThrow) {
  const std::string missing_plots =
      "TavioException: Distance::calculateDistance() Plot_1 or Plot_2 or both are not initialized.";
  const std::string missing_coordinates =
      "TavioException: Distance::calculateDistance() Coordinates of Plot_1 or Plot_2 or both are "
      "not initialized.";
  Plot set("S", 1, 1);
  Plot no_x("X", kUnsetDouble, 1);
  Plot no_y("Y", 1, kUnsetDouble);
  struct Case {
    Plot* plot_1;
    Plot* plot_2;
    const std::string& message;
  } cases[] = {{nullptr, &set, missing_plots},       {&set, nullptr, missing_plots},
               {&no_x, &set, missing_coordinates},   {&set, &no_x, missing_coordinates},
               {&no_y, &set, missing_coordinates},   {&set, &no_y, missing_coordinates}};
  for (const Case& c : cases) {
    Distance distance(c.plot_1, c.plot_2);
    EXPECT_EQ(thrown_text([&] { distance.calculateDistance(); }), c.message);
  }
}

TEST(DistanceTest, ReportAndComparisons) {
  Plot a("A");
  std::ostringstream out;
  Distance(120.5, &a, nullptr).report(out);
  EXPECT_EQ(out.str(), "distance: 120.5 plot_1: A plot_2: NULL\n");
  EXPECT_TRUE(Distance(1, nullptr, nullptr) < Distance(2, nullptr, nullptr));
  EXPECT_TRUE(Distance(2, nullptr, nullptr) > Distance(1, nullptr, nullptr));
  EXPECT_TRUE(Distance(2, &a, nullptr) == Distance(2, nullptr, &a));
}

// Plot "T" and partners at 5, 10 and 10.5, plus an entry between two
// partners that must never change a flag.
class ExclusionTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"T", "P5", "P10", "P10.5"}) plots_.add(std::make_unique<Plot>(id));
    distances_.add(Distance(5, &plot(0), &plot(1)));
    distances_.add(Distance(10, &plot(2), &plot(0)));
    distances_.add(Distance(10.5, &plot(0), &plot(3)));
    distances_.add(Distance(1, &plot(1), &plot(2)));
    plots_.selectAll();
  }
  Plot& plot(std::size_t i) { return plots_.byIndex(i); }
  std::vector<bool> flags() {
    std::vector<bool> result;
    for (std::size_t i = 0; i < plots_.size(); ++i) result.push_back(plot(i).isSelected());
    return result;
  }
  std::vector<bool> flagsOf(const PlotSelection& selection) {
    std::vector<bool> result;
    for (std::size_t i = 0; i < plots_.size(); ++i) result.push_back(selection.isSelected(i));
    return result;
  }

  PlotList plots_;
  DistanceList distances_;
};

TEST_F(ExclusionTest, BothThresholdsAreInclusive) {
  excludeWithin(distances_, plots_, plot(0), 10);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, false, true}));
  plots_.selectAll();
  excludeBeyond(distances_, plots_, plot(0), 10);
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, false}));

  for (SampleType sample_type : {OUTSIDE, INSIDE}) {
    PlotSelection selection(plots_.size());
    selection.selectAll();
    distances_.exclude(0, 10, sample_type, selection);
    EXPECT_EQ(flagsOf(selection), sample_type == OUTSIDE
                                      ? (std::vector<bool>{true, false, false, true})
                                      : (std::vector<bool>{true, true, false, false}));
  }
}

TEST_F(ExclusionTest, EntriesOfOtherPlotsNeverChangeAFlag) {
  excludeWithin(distances_, plots_, plot(3), 10);
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, true, true}));
  excludeWithin(distances_, plots_, Plot("unknown"), 100);
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(ExclusionTest, ThresholdChangesRebuildTheAnswer) {
  PlotSelection selection(plots_.size());
  for (double d : {4.0, 5.0, 10.5, 1.0}) {
    selection.selectAll();
    distances_.exclude(0, d, OUTSIDE, selection);
    EXPECT_EQ(selection.count(), 4u - (d >= 5) - (d >= 10) - (d >= 10.5)) << d;
  }
  distances_.add(Distance(2, &plot(0), &plot(3)));
  selection.selectAll();
  distances_.exclude(0, 1.0, OUTSIDE, selection);
  EXPECT_EQ(selection.count(), 4u);
  selection.selectAll();
  distances_.exclude(0, 2.0, OUTSIDE, selection);
  EXPECT_FALSE(selection.isSelected(3));
}

// For an entry (A, B) the walk deselects B when the taken plot has A's id,
// else A when it has B's id; a twin of the taken plot named first can thus
// deselect the taken plot itself.
TEST(TwinExclusionTest, SameIdsCountAsTheSamePlotInBothDirections) {
  PlotList plots;
  for (const char* id : {"T", "T", "X", "Y", "Z"}) plots.add(std::make_unique<Plot>(id));
  DistanceList distances;
  distances.add(Distance(1, &plots.byIndex(1), &plots.byIndex(0)));  // (T', T): T' names first
  distances.add(Distance(1, &plots.byIndex(2), &plots.byIndex(1)));  // (X, T')
  distances.add(Distance(1, &plots.byIndex(1), &plots.byIndex(3)));  // (T', Y)
  distances.add(Distance(9, &plots.byIndex(0), &plots.byIndex(4)));  // beyond d
  plots.selectAll();
  excludeWithin(distances, plots, plots.byIndex(0), 2);
  std::vector<bool> flags;
  for (std::size_t i = 0; i < plots.size(); ++i) flags.push_back(plots.byIndex(i).isSelected());
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false, false, true}));

  PlotSelection selection(plots.size());
  selection.selectAll();
  distances.exclude(1, 2, OUTSIDE, selection);  // the same for the twin
  EXPECT_EQ(selection.words()[0], 0b10010u);
}

TEST(DistanceListTest, SortsReportsAndChecks) {
  PlotList plots;
  for (const char* id : {"A", "B", "C"}) plots.add(std::make_unique<Plot>(id));
  DistanceList distances;
  distances.add(Distance(20, &plots.byIndex(0), &plots.byIndex(1)));
  distances.add(Distance(5, &plots.byIndex(0), &plots.byIndex(2)));
  distances.add(Distance(10, &plots.byIndex(1), &plots.byIndex(2)));
  auto order = [&distances] {
    std::vector<double> values;
    for (std::size_t i = 0; i < distances.size(); ++i) values.push_back(distances.at(i).getDistance());
    return values;
  };
  sortAscending(distances);
  EXPECT_EQ(order(), (std::vector<double>{5, 10, 20}));
  EXPECT_EQ(distances.getSortState(), kSortedAscending);
  sortDescending(distances);
  EXPECT_EQ(order(), (std::vector<double>{20, 10, 5}));
  distances.add(Distance(1, &plots.byIndex(0), &plots.byIndex(0)));
  EXPECT_EQ(distances.getSortState(), kUnsorted);
  sortDescending(distances);  // sorts again after add
  EXPECT_EQ(order(), (std::vector<double>{20, 10, 5, 1}));

  std::ostringstream report;
  reportEntries(distances, report);
  EXPECT_EQ(report.str(),
            "distance: 20 plot_1: A plot_2: B\ndistance: 10 plot_1: B plot_2: C\n"
            "distance: 5 plot_1: A plot_2: C\ndistance: 1 plot_1: A plot_2: A\n");

  plots.selectAll();
  plots.deselect(2);
  testing::internal::CaptureStdout();
  checkWithin(distances, 20);
  checkBeyond(distances, 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error at Distance: 20Error at Distance: 1Error at Distance: 20");
}

TEST(DistanceListTest, CalculatesEveryEntryAndRejectsForeignPlots) {
  PlotList plots;
  plots.add(std::make_unique<Plot>("A", 10, 20));
  plots.add(std::make_unique<Plot>("B", 40, 60));
  DistanceList distances;
  distances.add(Distance(&plots.byIndex(0), &plots.byIndex(1)));
  calculateDistances(distances);
  EXPECT_EQ(distances.at(0).getDistance(), 50);

  Plot loose("L", 0, 0);
  EXPECT_EQ(thrown_text([&] { distances.add(Distance(1, &loose, &plots.byIndex(0))); }),
            "TavioException: DistanceList::add() plot 'L' belongs to no PlotList.");
  PlotList other;
  other.add(std::make_unique<Plot>("O"));
  EXPECT_EQ(thrown_text([&] { distances.add(Distance(1, &other.byIndex(0), nullptr)); }),
            "TavioException: DistanceList::add() plot 'O' belongs to another PlotList than the "
            "plots before.");

  DistanceList with_null;
  with_null.add(Distance(1, &plots.byIndex(0), nullptr));
  plots.selectAll();
  // An entry without partner excludes nothing.
  excludeWithin(with_null, plots, plots.byIndex(0), 5);
  EXPECT_EQ(plots.countSelected(), 2);
  EXPECT_EQ(thrown_text([&] { calculateDistances(with_null); }),
            "TavioException: Distance::calculateDistance() Plot_1 or Plot_2 or both are not "
            "initialized.");
}

// A matrix list (a dense triangle) answers as the pair list of its pairs,
// the earlier plot first: entries, distances and exclusions, with ties at
// the threshold and a repeated id.
TEST(MatrixListTest, AnswersAsThePairListOfItsRows) {
  PlotList plots;
  for (const char* id : {"A", "B", "A", "C", "D"}) plots.add(std::make_unique<Plot>(id));
  const std::size_t n = plots.size();
  DistanceTriangle triangle(n);
  DistanceList pairs;
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = k + 1; j < n; ++j) {
      const double value = static_cast<double>((k * 5 + j * 3) % 4);
      triangle.row(k)[j - k - 1] = value;
      pairs.add(Distance(value, &plots.byIndex(k), &plots.byIndex(j)));
    }
  }
  MatrixList matrix(plots, std::move(triangle));
  std::ostringstream expected;
  std::ostringstream actual;
  reportEntries(pairs, expected);
  reportEntries(AllPairs(plots, matrix), actual);
  EXPECT_EQ(actual.str(), expected.str());
  for (std::size_t taken = 0; taken < n; ++taken) {
    for (const SampleType side : {OUTSIDE, INSIDE}) {
      for (const double d : {0.0, 1.0, 2.0, 3.0}) {
        PlotSelection from_pairs(n);
        from_pairs.selectAll();
        PlotSelection from_matrix = from_pairs;
        pairs.exclude(taken, d, side, from_pairs);
        matrix.exclude(taken, d, side, from_matrix);
        EXPECT_EQ(from_matrix.words()[0], from_pairs.words()[0])
            << "taken " << taken << " side " << static_cast<int>(side) << " d " << d;
      }
    }
  }
  EXPECT_EQ(matrix.distance(3, 1), pairs.distance(3, 1));
  EXPECT_TRUE(std::isnan(matrix.distance(2, 2)));
  EXPECT_TRUE(std::isnan(matrix.distance(0, n)));
  EXPECT_EQ(thrown_text([&] { MatrixList(plots, DistanceTriangle(3)); }),
            "TavioException: MatrixList::MatrixList() a triangle of 3 plots given for a list of 5 "
            "plots.");
}

TEST(CoordinateListTest, EnumeratesThePairsOfTheExample) {
  PlotList plots;
  plots.add(std::make_unique<Plot>("A1", 10, 20));
  plots.add(std::make_unique<Plot>("A2", 40, 60));
  plots.add(std::make_unique<Plot>("A3", 70, 100));
  CoordinateList coordinates(plots);
  const AllPairs distances(plots, coordinates);
  ASSERT_EQ(distances.size(), 3u);
  std::ostringstream report;
  reportEntries(distances, report);
  EXPECT_EQ(report.str(),
            "distance: 50 plot_1: A1 plot_2: A2\ndistance: 100 plot_1: A1 plot_2: A3\n"
            "distance: 50 plot_1: A2 plot_2: A3\n");
  EXPECT_EQ(distances.at(2).getPlot1(), &plots.byIndex(1));
  EXPECT_EQ(distances.at(1).getDistance(), 100);

  plots.selectAll();
  excludeWithin(coordinates, plots, plots.byIndex(1), 50);
  EXPECT_EQ(plots.countSelected(), 1);
  plots.selectAll();
  excludeBeyond(coordinates, plots, plots.byIndex(0), 100);
  EXPECT_FALSE(plots.byIndex(2).isSelected());
  EXPECT_EQ(plots.countSelected(), 2);
}

// Spreads a grid cannot divide (beyond the range of a double, or none at
// all) still give the exact answer.
TEST(CoordinateListTest, ExtremeSpreadsKeepExactAnswers) {
  const struct {
    double far_x;
    double far_y;
  } spreads[] = {{1.5e308, -1.5e308}, {0, 0}, {1e-150, 0}};
  for (const auto& spread : spreads) {
    PlotList plots;
    plots.add(std::make_unique<Plot>("A", 0, 0));
    plots.add(std::make_unique<Plot>("B", 0, 0));
    plots.add(std::make_unique<Plot>("C", spread.far_x, spread.far_y));
    plots.add(std::make_unique<Plot>("D", -spread.far_x, 0));
    CoordinateList distances(plots);
    for (SampleType sample_type : {OUTSIDE, INSIDE}) {
      PlotSelection selection(plots.size());
      selection.selectAll();
      distances.exclude(0, 0, sample_type, selection);
      // B lies at exactly 0 from A; C and D at 0 only when there is no spread.
      const bool spread_out = spread.far_x != 0;
      EXPECT_FALSE(selection.isSelected(1));
      EXPECT_EQ(selection.isSelected(2), sample_type == OUTSIDE && spread_out) << spread.far_x;
      EXPECT_EQ(selection.isSelected(3), sample_type == OUTSIDE && spread_out) << spread.far_x;
      EXPECT_TRUE(selection.isSelected(0));
    }
  }
}

TEST(CoordinateListTest, MissingCoordinatesAreRejectedFromTwoPlotsOn) {
  PlotList single;
  single.add(std::make_unique<Plot>("A"));
  EXPECT_EQ(AllPairs(single, CoordinateList(single)).size(), 0u);
  single.add(std::make_unique<Plot>("B", 1, 1));
  EXPECT_EQ(thrown_text([&] { CoordinateList{single}; }),
            "TavioException: Distance::calculateDistance() Coordinates of Plot_1 or Plot_2 or "
            "both are not initialized.");
}

}  // namespace
}  // namespace tavio
