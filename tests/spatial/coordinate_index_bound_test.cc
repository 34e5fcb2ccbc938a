// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinate index's bound on how many plots one take can rule out: no
// plot has more plots within the distance than mostPlotsWithin says, also in
// dense clusters that straddle cell boundaries, where a bound one column or
// row short is exceeded.
#include "spatial/coordinate_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {
namespace {

TEST(CoordinateIndexBound, NoPlotHasMorePlotsWithinTheDistanceThanTheBound) {
  std::mt19937 rng(5);
  for (int layout = 0; layout < 6; ++layout) {
    SCOPED_TRACE(layout);
    PlotList plots;
    std::uniform_real_distribution<double> spread(0, 1000);
    std::normal_distribution<double> cluster(0, 4 + 6 * layout);
    // A sparse background and one dense cluster at a random place.
    const double cx = spread(rng);
    const double cy = spread(rng);
    for (int i = 0; i < 600; ++i) {
      const bool dense = i % 3 != 0;
      const double x = dense ? cx + cluster(rng) : spread(rng);
      const double y = dense ? cy + cluster(rng) : spread(rng);
      plots.add(std::make_unique<Plot>("P" + std::to_string(i), x, y));
    }
    const CoordinateIndex index(plots);
    for (const double d : {3.0, 10.0, 25.0, 60.0}) {
      std::size_t most = 0;
      for (std::size_t i = 0; i < plots.size(); ++i) {
        std::size_t within = 0;
        for (std::size_t j = 0; j < plots.size(); ++j) {
          if (j != i && index.distance(i, j) <= d) ++within;
        }
        most = std::max(most, within);
      }
      EXPECT_LE(most, index.mostPlotsWithin(index.reach(d))) << "d = " << d;
    }
  }
}

// Which axes a layout spreads its plots along; the other coordinate is 0.
enum class Spread { kBoth, kAlongX, kAlongY };

// Adds a plot at each point of a lattice 100 apart from 50 to 950 along the
// spread axes, except the points beside (500, 500), then a blob of
// `blob_size` plots within 0.5 of each point 5 from (500, 500) diagonally,
// the last plot in a blob. With `blob_size` making the plots twice as many as
// the lattice's points (100 or 10), the cells are 90 wide from 50, so
// (500, 500) is a cell corner with one blob in each cell around it, every
// blob as full as the fullest cell.
void addBlobsAroundCorner(Spread spread, int blob_size, PlotList& plots) {
  const bool along_x = spread != Spread::kAlongY;
  const bool along_y = spread != Spread::kAlongX;
  std::vector<CoordinateIndex::Point> points;
  const auto place = [&](double x, double y) {
    points.push_back({along_x ? x : 0, along_y ? y : 0});
  };
  const auto beside_corner = [](int i) { return i == 4 || i == 5; };
  for (int i = 0; i < (along_x ? 10 : 1); ++i) {
    for (int j = 0; j < (along_y ? 10 : 1); ++j) {
      if ((!along_x || beside_corner(i)) && (!along_y || beside_corner(j))) continue;
      place(50 + 100 * i, 50 + 100 * j);
    }
  }
  for (const double cx : {495.0, 505.0}) {
    for (const double cy : {495.0, 505.0}) {
      if ((!along_x && cx > 500) || (!along_y && cy > 500)) continue;
      for (int k = 0; k < blob_size; ++k) place(cx + 0.02 * k, cy + 0.01 * k);
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    plots.add(std::make_unique<Plot>("P" + std::to_string(i), points[i].x, points[i].y));
  }
}

// The most plots, the plot itself included, in the square of half-width
// `reach` around any plot.
std::size_t mostInSquare(const CoordinateIndex& index, double reach) {
  std::size_t most = 0;
  for (std::size_t i = 0; i < index.size(); ++i) {
    std::size_t within = 0;
    for (std::size_t j = 0; j < index.size(); ++j) {
      if (std::abs(index.point(j).x - index.point(i).x) <= reach &&
          std::abs(index.point(j).y - index.point(i).y) <= reach) {
        ++within;
      }
    }
    most = std::max(most, within);
  }
  return most;
}

// A search square smaller than a cell covers two cells along each spread axis
// around the corner, one along a collapsed axis (a single row or column,
// which caps the span), and every cell when it is larger than the area.
TEST(CoordinateIndexBound, CoversTheFullestCellsAroundACellCorner) {
  struct Case {
    const char* name;
    Spread spread;
    int blob_size;
    double d;
    std::size_t cells_around_blob;
    std::size_t most_in_square;
  };
  const Case cases[] = {
      {"four blobs, square within the corner's cells", Spread::kBoth, 26, 15, 4, 104},
      {"four blobs, square over the whole area", Spread::kBoth, 26, 2000, 121, 200},
      {"one row of cells", Spread::kAlongX, 6, 15, 2, 12},
      {"one column of cells", Spread::kAlongY, 6, 15, 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotList plots;
    addBlobsAroundCorner(c.spread, c.blob_size, plots);
    const CoordinateIndex index(plots);
    const double reach = index.reach(c.d);
    // The layout puts the blobs into the cells the case means.
    ASSERT_EQ(index.regionAround(plots.size() - 1, c.d).cells(), c.cells_around_blob);
    ASSERT_EQ(mostInSquare(index, reach), c.most_in_square);
    EXPECT_LE(c.most_in_square, index.mostPlotsWithin(reach));
  }
}

}  // namespace
}  // namespace tavio
