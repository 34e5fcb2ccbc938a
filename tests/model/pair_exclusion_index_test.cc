// SPDX-License-Identifier: GPL-3.0-or-later
// The exclusion rows of a dense triangle, built 64 rows at a time on several
// threads (or on one), against the rows of the same pairs built one pair at
// a time: bit for bit, for sizes around the 64-plot blocks, ties at exactly
// the threshold, and with repeated ids. Where the rows are sparse, each
// plot's list names exactly the plots of its row.
#include "model/pair_exclusion_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/distance_triangle.h"
#include "model/plot.h"
#include "model/plot_groups.h"

namespace tavio {
namespace {

std::vector<std::uint64_t> allRows(const PairExclusionIndex& index, const PlotGroups& groups) {
  std::vector<std::uint64_t> words;
  for (std::uint32_t group = 0; group < groups.count(); ++group) {
    const auto row = index.row(group);
    words.insert(words.end(), row.begin(), row.end());
  }
  return words;
}

// The plots of a row, in increasing order.
std::vector<std::uint32_t> plotsOf(const std::uint64_t* row, std::size_t words) {
  std::vector<std::uint32_t> plots;
  for (std::size_t w = 0; w < words; ++w) {
    for (std::size_t bit = 0; bit < 64; ++bit) {
      if ((row[w] >> bit) & 1) plots.push_back(static_cast<std::uint32_t>(w * 64 + bit));
    }
  }
  return plots;
}

// Whether each list of `index` equals its plot's row, and with every plot its
// own group, lists are kept where a row holds fewer plots on average than
// half its words.
void expectListsMatchRows(const PairExclusionIndex& index, std::size_t n, bool repeated_ids) {
  std::size_t marked = 0;
  for (std::uint32_t plot = 0; plot < n; ++plot) {
    const auto row = plotsOf(index.plotRow(plot), index.words());
    marked += row.size();
    if (!index.hasPartnerLists()) continue;
    const auto list = index.plotPartners(plot);
    EXPECT_EQ(std::vector<std::uint32_t>(list.begin(), list.end()), row) << "plot " << plot;
  }
  if (!repeated_ids && 2 * marked < (n + 1) * index.words()) {
    EXPECT_TRUE(index.hasPartnerLists());
  }
}
TEST(PairExclusionIndex, TriangleRowsEqualThePairByPairRows) {
  std::mt19937 random(1912);
  for (const std::size_t n : {1, 2, 63, 64, 65, 130, 257}) {
    for (const bool repeated_ids : {false, true}) {
      std::vector<std::unique_ptr<Plot>> owned;
      std::vector<const Plot*> plots;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t id = repeated_ids ? random() % (n / 2 + 1) : i;
        owned.push_back(std::make_unique<Plot>("P" + std::to_string(id)));
        plots.push_back(owned.back().get());
      }
      const PlotGroups groups(plots);
      DistanceTriangle triangle(n);
      std::vector<DistancePair> pairs;
      for (std::size_t k = 0; k + 1 < n; ++k) {
        for (std::size_t j = k + 1; j < n; ++j) {
          // Mostly far apart beyond 100 plots, so that some rows are sparse.
          const double value = static_cast<double>(random() % (n > 100 ? 400 : 9));
          triangle.row(k)[j - k - 1] = value;
          pairs.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(j), value});
        }
      }
      for (const SampleType side : {OUTSIDE, INSIDE}) {
        for (const double d : {-1.0, 0.0, 4.0, 8.0}) {
          SCOPED_TRACE(testing::Message() << n << " plots, repeated ids " << repeated_ids
                                          << ", side " << static_cast<int>(side) << ", d " << d);
          const auto expected = allRows(PairExclusionIndex(pairs, groups, n, d, side), groups);
          for (const std::size_t threads : {1, 3, 8}) {
            const PairExclusionIndex index(triangle, groups, d, side, threads);
            EXPECT_EQ(allRows(index, groups), expected) << threads << " threads";
            expectListsMatchRows(index, n, repeated_ids);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavio
