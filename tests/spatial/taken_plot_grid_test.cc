// SPDX-License-Identifier: GPL-3.0-or-later
// The filing of a trial's takes against the coordinate list's own
// exclusions: a plot is ruled out by the filed takes exactly when excluding
// around each take, on a selection of every plot, deselects it, and no take
// deselects more plots than the filing's bound. The layouts put many pairs
// at exactly d, twins next to each other, plots on one spot, and
// coordinates far from the origin.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "spatial/coordinate_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"
#include "spatial/taken_plots.h"

namespace tavio::test {
namespace {

struct GridCase {
  const char* label;
  std::size_t plots;
  int lattice;     // coordinates are whole numbers 0..lattice-1, times `spacing`
  double spacing;  // 0 puts every plot on one spot
  double offset;   // added to every coordinate
  std::size_t ids;  // distinct ids; plots beyond them repeat earlier ids nearby
  std::vector<double> distances;
  std::size_t takes;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.label; }

class TakenPlotGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(TakenPlotGridTest, RulesOutWhatTheTakesExclude) {
  const GridCase& c = GetParam();
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coordinate(0, c.lattice - 1);
  PlotList plots;
  std::vector<double> xs;
  std::vector<double> ys;
  for (std::size_t i = 0; i < c.plots; ++i) {
    const bool twin = i >= c.ids;
    const std::size_t first = twin ? i % c.ids : i;
    const double x = twin ? xs[first] + c.spacing * (coordinate(rng) % 3)
                          : c.offset + c.spacing * coordinate(rng);
    const double y = twin ? ys[first] + c.spacing * (coordinate(rng) % 3)
                          : c.offset + c.spacing * coordinate(rng);
    xs.push_back(x);
    ys.push_back(y);
    plots.add(std::make_unique<Plot>("P" + std::to_string(first), x, y));
  }
  CoordinateList list(plots);
  TakenPlots* const grid = list.takenPlots();
  ASSERT_NE(grid, nullptr);
  std::uniform_int_distribution<std::size_t> plot(0, c.plots - 1);
  for (const double d : c.distances) {
    SCOPED_TRACE(testing::Message() << "d " << d);
    ASSERT_TRUE(grid->start(d));
    PlotSelection left(c.plots);
    left.selectAll();
    for (std::size_t t = 0; t < c.takes; ++t) {
      const std::size_t take = plot(rng);
      grid->add(take);
      PlotSelection alone(c.plots);
      alone.selectAll();
      list.exclude(take, d, OUTSIDE, alone);
      EXPECT_LE(c.plots - alone.count(), grid->bound());
      list.exclude(take, d, OUTSIDE, left);
    }
    for (std::size_t j = 0; j < c.plots; ++j) {
      ASSERT_EQ(grid->rulesOut(j), !left.isSelected(j)) << "plot " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TakenPlotGridTest,
    testing::Values(
        GridCase{"lattice", 2000, 60, 1, 0, 2000, {0, 1, 3, 5, 12}, 40},
        GridCase{"lattice_with_twins", 2000, 60, 1, 0, 1400, {0, 1, 2, 5}, 40},
        // Enough takes for the table to grow several times.
        GridCase{"many_takes", 3000, 400, 1, 0, 2500, {2, 7}, 700},
        GridCase{"one_spot", 50, 1, 0, 7, 30, {0, 1}, 5},
        GridCase{"far_from_the_origin", 1500, 50, 0.25, -4e7, 1200, {0, 0.25, 1.25}, 30}),
    [](const testing::TestParamInfo<GridCase>& info) { return info.param.label; });

// One id at the heart of several dense clusters far apart, among a sparse
// lattice: a take of it rules out every cluster, more than the plots around
// any one place, so the bound must count the take's twins.
TEST(TakenPlotGrid, BoundCountsWhatATakesTwinsRuleOut) {
  constexpr int kClusters = 8;
  constexpr int kPerCluster = 20;
  constexpr int kLattice = 45;
  PlotList plots;
  for (int k = 0; k < kLattice * kLattice; ++k) {
    plots.add(std::make_unique<Plot>("L" + std::to_string(k), 160.0 * (k % kLattice),
                                     1000.0 + 160.0 * (k / kLattice)));
  }
  for (int c = 0; c < kClusters; ++c) {
    const double x = 1000.0 * c;
    plots.add(std::make_unique<Plot>("T", x, 0.0));
    for (int k = 0; k < kPerCluster; ++k) {
      plots.add(std::make_unique<Plot>("C" + std::to_string(c) + "_" + std::to_string(k),
                                       x + 0.1 * (k % 5), 0.1 * (k / 5)));
    }
  }
  CoordinateList list(plots);
  TakenPlots* const grid = list.takenPlots();
  ASSERT_NE(grid, nullptr);
  constexpr double kD = 5;
  ASSERT_TRUE(grid->start(kD));
  PlotSelection alone(plots.size());
  alone.selectAll();
  list.exclude(kLattice * kLattice, kD, OUTSIDE, alone);
  ASSERT_GE(plots.size() - alone.count(), std::size_t{kClusters * kPerCluster});
  EXPECT_LE(plots.size() - alone.count(), grid->bound());
}

}  // namespace
}  // namespace tavio::test
