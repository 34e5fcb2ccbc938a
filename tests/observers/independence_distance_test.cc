// SPDX-License-Identifier: GPL-3.0-or-later
// The independence distance from the constraints' Moran shares: the bound
// on the share, the smallest distance from which every larger one passes,
// and the constraints left out.
#include "observers/independence_distance.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavio {
namespace {

TEST(IndependenceDistance,
     TheBoundIsTheShareOfIndependentSamplesPlusTwoStandardErrors) {
  // With 100 samples the bound is 0.05 + 1.96 sqrt(0.0475 / 100) = 0.0927.
  EXPECT_TRUE((MoranShare{100, OUTSIDE, 100, 9}).independent());
  EXPECT_FALSE((MoranShare{100, OUTSIDE, 100, 10}).independent());
  EXPECT_TRUE((MoranShare{100, OUTSIDE, 100, 0}).independent());
  EXPECT_FALSE((MoranShare{100, OUTSIDE, 0, 0}).independent());
  EXPECT_FALSE((MoranShare{100, OUTSIDE, 0, 0}).share());
  EXPECT_DOUBLE_EQ(*(MoranShare{100, OUTSIDE, 40, 10}).share(), 0.25);
}

TEST(IndependenceDistance, IsTheSmallestDistanceFromWhichEveryLargerOnePasses) {
  struct Case {
    const char *name;
    std::vector<MoranShare> shares;
    std::optional<double> expected;
  };
  // 100 samples each: 9 significant pass, 10 fail.
  const auto pass = [](double d) { return MoranShare{d, OUTSIDE, 100, 5}; };
  const auto fail = [](double d) { return MoranShare{d, OUTSIDE, 100, 30}; };
  const std::vector<Case> cases = {
      {"all pass", {pass(0), pass(100), pass(200)}, 0.0},
      {"fails below", {fail(0), fail(100), pass(200), pass(300)}, 200.0},
      {"a failing larger distance",
       {fail(0), pass(100), fail(200), pass(300)},
       300.0},
      {"the largest fails", {pass(0), pass(100), fail(200)}, std::nullopt},
      {"in any order", {pass(300), fail(100), pass(200), fail(0)}, 200.0},
      {"untested left out",
       {fail(0), MoranShare{100, OUTSIDE, 0, 0}, pass(200)},
       200.0},
      {"nothing tested", {MoranShare{0, OUTSIDE, 0, 0}}, std::nullopt},
      {"the same distance twice must pass twice",
       {pass(0), fail(100), pass(100), pass(200)},
       200.0},
      {"the other sample type left out",
       {fail(0), pass(100), MoranShare{200, INSIDE, 100, 50}},
       100.0},
      {"none", {}, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(independence_distance(c.shares, OUTSIDE), c.expected) << c.name;
  }
}

} // namespace
} // namespace tavio
