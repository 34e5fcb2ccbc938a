// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's range, the uniform draw below n, and repeatability.
#include "base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// The streams are xoshiro256++ started from four outputs of SplitMix64 at
// seed * 2^32 + stream; the values were computed by an independent
// implementation of both (whose SplitMix64 gives the published
// 0xe220a8397b1dcdaf first from 0). They change only when the documented
// derivation changes, which changes every fixed-seed result.
TEST(Random, StreamsFollowTheDocumentedDerivation) {
  const struct {
    std::uint32_t seed;
    std::uint32_t stream;
    std::vector<int> first;  // next(): the top 15 bits of each output
  } cases[] = {
      {1, 0, {13100, 9713, 14154, 4445, 31557, 30181}},
      {1, 3, {14829, 29700, 5634, 3255, 30248, 16570}},
      {2, 3, {11752, 18167, 7269, 17248, 22060, 9640}},
      {4294967295u, 65535, {19897, 3756, 14316, 12514, 10528, 9033}},
  };
  for (const auto& c : cases) {
    RandomGenerator random(99);
    random.seed(c.seed, c.stream);
    std::vector<int> first;
    for (std::size_t i = 0; i < c.first.size(); ++i) first.push_back(random.next());
    EXPECT_EQ(first, c.first) << "seed " << c.seed << ", stream " << c.stream;
  }
  // The one-argument constructor is stream 0.
  RandomGenerator stream_zero(1);
  EXPECT_EQ(stream_zero.next(), 13100);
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
