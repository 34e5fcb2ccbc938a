// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's range, the uniform draw below n, and repeatability.
#include "base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/progress.h"

namespace tavio {
namespace {

TEST(Random, ValuesStayInRangeAndRepeatFromTheSeed) {
  RandomGenerator random;
  random.seed(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) first.push_back(random.next());
  random.seed(12345);
  for (int i = 0; i < 1000; ++i) {
    const int value = random.next();
    EXPECT_EQ(value, first[i]);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, kRandomMax);
  }
}

TEST(Random, BelowIsUniformOverZeroToNMinusOne) {
  RandomGenerator random(7);
  for (const int n : {1, 2, 3, 100, 32767, 32768, 32769, 100000}) {
    for (int i = 0; i < 2000; ++i) {
      const int value = random.below(n);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, n) << "n = " << n;
    }
  }
  // A percentage of 100 must run in every iteration, one of 0 in none; the
  // counts of each value of random_below(4) stay close to a quarter.
  int counts[4] = {};
  for (int i = 0; i < 40000; ++i) ++counts[random.below(4)];
  for (const int count : counts) {
    EXPECT_GT(count, 9400);
    EXPECT_LT(count, 10600);
  }
}

// Lookaheads of any length that use any part of their draws, with bounds
// that take one value, a wide value or several values (the rejections of a
// bound just above a power of two), and plain draws between them: every draw
// used is the one the plain sequence has there. A lookahead that starts
// while values given back are pending draws those first.
TEST(Random, ALookaheadLeavesTheDrawsAsIfOnlyTheUsedOnesWereMade) {
  const int bounds[] = {1, 7, 16385, 32768, 32769, 1 << 29 | 1, 1000000};
  RandomGenerator random(2026);
  std::vector<int> plain;
  for (int i = 0; i < 4000; ++i) plain.push_back(random.below(bounds[i % 7]));
  random.seed(2026);
  RandomLookahead lookahead;
  std::size_t next = 0;  // the place in the plain sequence
  for (int round = 0; next + 40 < plain.size(); ++round) {
    const std::size_t made = static_cast<std::size_t>(round % 11);
    const std::size_t used = static_cast<std::size_t>(round % 5 == 0 ? made + 3 : round % 7);
    lookahead.begin(random);
    for (std::size_t k = 0; k < made; ++k) {
      const int value = lookahead.drawBelow(bounds[(next + k) % 7]);
      if (k < used) {
        ASSERT_EQ(value, plain[next + k]) << "round " << round;
      }
    }
    lookahead.end(used);
    next += std::min(used, made);
    if (round % 3 == 0) {
      ASSERT_EQ(random.below(bounds[next % 7]), plain[next]) << "round " << round;
      ++next;
    }
  }
}

TEST(ProgressDots, CountsAndPositions) {
  const struct {
    std::uint16_t iterations;
    int dots;
  } cases[] = {{0, 0}, {1, 1}, {7, 7}, {10, 10}, {15, 15}, {25, 12}, {100, 10}, {65535, 10}};
  for (const auto& c : cases) {
    const ProgressDots progress(c.iterations);
    int dots = 0;
    for (int i = 1; i <= c.iterations; ++i) dots += progress.dotBefore(static_cast<std::uint16_t>(i));
    EXPECT_EQ(dots, c.dots) << c.iterations << " iterations";
  }
  const ProgressDots progress(25);
  EXPECT_TRUE(progress.dotBefore(2));
  EXPECT_FALSE(progress.dotBefore(3));
  EXPECT_TRUE(progress.dotBefore(24));
  EXPECT_FALSE(progress.dotBefore(25));
}

}  // namespace
}  // namespace tavio
