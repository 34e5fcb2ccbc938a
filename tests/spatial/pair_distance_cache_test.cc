// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/pair_distance_cache.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tavio::test {
namespace {

double pairValue(std::uint32_t i, std::uint32_t j) { return 1000.0 * (i + j) + (i > j ? i - j : j - i); }

// Every answer is the computed value of its pair, in either order; a pair met
// again while remembered is not computed again, through the table's growth;
// and a table filled beyond its bound, which starts over, still answers right.
TEST(PairDistanceCache, AnswersTheComputedDistanceAndComputesARememberedPairOnce) {
  PairDistanceCache cache;
  int computed = 0;
  auto ask = [&](std::uint32_t i, std::uint32_t j) {
    return cache.distance(i, j, [&] {
      ++computed;
      return pairValue(i, j);
    });
  };
  for (std::uint32_t i = 0; i < 200; ++i) {
    for (std::uint32_t j = i + 1; j < 200; ++j) ASSERT_EQ(ask(i, j), pairValue(i, j));
  }
  const int pairs = computed;
  EXPECT_EQ(pairs, 200 * 199 / 2);
  for (std::uint32_t i = 0; i < 200; ++i) {
    for (std::uint32_t j = 0; j < i; ++j) ASSERT_EQ(ask(i, j), pairValue(i, j));
  }
  EXPECT_EQ(computed, pairs);

  for (std::uint32_t k = 0; k < 600000; ++k) ASSERT_EQ(ask(k, k + 7), pairValue(k, k + 7));
  EXPECT_EQ(ask(599999, 600006), pairValue(599999, 600006));
  EXPECT_EQ(ask(3, 1), pairValue(3, 1));
}

}  // namespace
}  // namespace tavio::test
