// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinate index's bound on how many plots one take can rule out: no
// plot has more plots within the distance than mostPlotsWithin says, also in
// dense clusters that straddle cell boundaries, where a bound one column or
// row short is exceeded.
#include "spatial/coordinate_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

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

}  // namespace
}  // namespace tavio
