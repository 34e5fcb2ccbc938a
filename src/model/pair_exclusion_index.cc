// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/pair_exclusion_index.h"

#include <algorithm>
#include <bit>

#include "base/parallel.h"
#include "model/distance_triangle.h"
#include "model/exclusion_source.h"

namespace tavio {

namespace {

// True when every plot of the triangle is a group of its own, numbered as
// the plot, so that group rows are plot rows.
bool eachPlotItsOwnGroup(const DistanceTriangle& triangle, const PlotGroups& groups) {
  if (groups.count() != triangle.plots()) return false;
  for (std::size_t plot = 0; plot < triangle.plots(); ++plot) {
    if (groups.groupOf(plot) != plot) return false;
  }
  return true;
}

}  // namespace

PairExclusionIndex::PairExclusionIndex(std::span<const DistancePair> pairs,
                                       const PlotGroups& groups, std::size_t plot_count, double d,
                                       SampleType side)
    : d_(d),
      side_(side),
      words_per_row_(PlotSelection::wordsFor(plot_count)),
      bits_((groups.count() + 1) * words_per_row_, 0) {
  for (const DistancePair& pair : pairs) {
    if (pair.first == DistancePair::kNoPlot || pair.second == DistancePair::kNoPlot) continue;
    if (onExcludedSide(pair.distance, d, side)) markPair(groups, pair.first, pair.second);
  }
  mapPlots(groups, plot_count);
  listPartnersWhenSparse();
}

PairExclusionIndex::PairExclusionIndex(const DistanceTriangle& triangle, const PlotGroups& groups,
                                       double d, SampleType side, std::size_t threads)
    : d_(d),
      side_(side),
      words_per_row_(PlotSelection::wordsFor(triangle.plots())),
      bits_((groups.count() + 1) * words_per_row_, 0) {
  mapPlots(groups, triangle.plots());
  if (eachPlotItsOwnGroup(triangle, groups)) {
    buildSingletonRows(triangle, threads);
  } else {
    markTrianglePairs(triangle, groups);
  }
  listPartnersWhenSparse();
}

void PairExclusionIndex::markTrianglePairs(const DistanceTriangle& triangle,
                                           const PlotGroups& groups) {
  const double d = d_;
  const SampleType side = side_;
  for (std::size_t first = 0; first + 1 < triangle.plots(); ++first) {
    const auto row = triangle.row(first);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (!onExcludedSide(row[i], d, side)) continue;
      markPair(groups, static_cast<std::uint32_t>(first),
               static_cast<std::uint32_t>(first + 1 + i));
    }
  }
}

void PairExclusionIndex::listPartnersWhenSparse() {
  std::size_t marked = 0;
  for (const std::uint64_t word : bits_) marked += static_cast<std::size_t>(std::popcount(word));
  if (bits_.empty() || 2 * marked >= bits_.size()) return;
  const std::size_t rows = bits_.size() / words_per_row_;
  partners_.reserve(marked);
  list_starts_.reserve(rows + 1);
  for (std::size_t row = 0; row < rows; ++row) {
    list_starts_.push_back(partners_.size());
    for (std::size_t w = 0; w < words_per_row_; ++w) {
      for (std::uint64_t word = bits_[row * words_per_row_ + w]; word != 0; word &= word - 1) {
        partners_.push_back(static_cast<std::uint32_t>(w * kWordBits) +
                            static_cast<std::uint32_t>(std::countr_zero(word)));
      }
    }
  }
  list_starts_.push_back(partners_.size());
}

void PairExclusionIndex::mapPlots(const PlotGroups& groups, std::size_t plot_count) {
  plot_rows_.resize(plot_count);
  for (std::size_t plot = 0; plot < plot_count; ++plot) {
    const std::uint32_t group = groups.groupOf(plot);
    plot_rows_[plot] = (group == PlotGroups::kNoGroup ? groups.count() : group) * words_per_row_;
  }
}

// The walk deselects the second plot when the taken plot has the first
// plot's id, else the first plot when it has the second plot's id.
void PairExclusionIndex::markPair(const PlotGroups& groups, std::uint32_t first,
                                  std::uint32_t second) {
  const std::uint32_t first_group = groups.groupOf(first);
  const std::uint32_t second_group = groups.groupOf(second);
  mark(first_group, second);
  if (second_group != first_group) mark(second_group, first);
}

// With every plot its own group, the row of plot k is the set of plots j
// whose pair with k lies on the excluded side: for j > k from row k of the
// triangle, for j < k from row j. The rows are built in blocks of 64
// triangle rows, one word wide: a block reads its rows once, sets the bits
// j > k of its own rows directly and gathers the bits k of the block for
// every later plot j in one word per plot, which is word `block` of row j.
// So every word of the index is written by exactly one block (word w of row
// j by block min(w, j / 64)), and blocks run on all threads without locks.
void PairExclusionIndex::buildSingletonRows(const DistanceTriangle& triangle, std::size_t threads) {
  const std::size_t n = triangle.plots();
  const double d = d_;
  const SampleType side = side_;
  parallelFor(words_per_row_, 1, threads, [&](std::size_t first_block, std::size_t end_block) {
    std::vector<std::uint64_t> column(n);
    for (std::size_t block = first_block; block < end_block; ++block) {
      const std::size_t begin = block * kWordBits;
      const std::size_t end = std::min(begin + kWordBits, n);
      std::fill(column.begin() + static_cast<std::ptrdiff_t>(begin), column.end(), 0);
      for (std::size_t k = begin; k < end; ++k) {
        const std::span<const double> distances = triangle.row(k);  // plots k+1..n-1
        std::uint64_t* own = &bits_[k * words_per_row_];
        const std::uint64_t k_bit = std::uint64_t{1} << (k - begin);
        for (std::size_t j = k + 1; j < n;) {
          const std::size_t word = j / kWordBits;
          const std::size_t word_end = std::min((word + 1) * kWordBits, n);
          std::uint64_t bits = 0;
          for (; j < word_end; ++j) {
            const std::uint64_t excluded = onExcludedSide(distances[j - k - 1], d, side) ? 1 : 0;
            bits |= excluded << (j % kWordBits);
            column[j] |= (0 - excluded) & k_bit;
          }
          own[word] |= bits;
        }
      }
      for (std::size_t j = begin; j < n; ++j) bits_[j * words_per_row_ + block] |= column[j];
    }
  });
}

}  // namespace tavio
