// SPDX-License-Identifier: GPL-3.0-or-later
// PairExclusionIndex answers the distance exclusions of a pair list for one
// threshold and sample type without walking the list: one bit row per id
// group over the stable plot numbers, holding exactly the plots that the walk
// of the sorted pair list deselects when a plot of that group is taken. An
// exclusion is then a word-wise AND-NOT over a selection. Rows take n*n/8
// bytes (3 MB at 5,000 plots, 50 MB at 20,000); building them is one pass
// over the stored distances, split over all cores when they come as a dense
// triangle of plots with distinct ids.
#ifndef TAVIO_MODEL_PAIR_EXCLUSION_INDEX_H_
#define TAVIO_MODEL_PAIR_EXCLUSION_INDEX_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "model/plot_groups.h"
#include "model/plot_selection.h"
#include "model/sample_type.h"

namespace tavio {

class DistanceTriangle;

// One entry of a pair list in compact form: the stable numbers of the two
// plots (kNoPlot for a missing plot) and their distance.
struct DistancePair {
  static constexpr std::uint32_t kNoPlot = std::numeric_limits<std::uint32_t>::max();

  std::uint32_t first;
  std::uint32_t second;
  double distance;
};

class PairExclusionIndex {
 public:
  // Rows for threshold `d` and `side`, over plots 0..plot_count-1 grouped by
  // `groups`.
  PairExclusionIndex(std::span<const DistancePair> pairs, const PlotGroups& groups,
                     std::size_t plot_count, double d, SampleType side);
  // Rows for the pairs of a triangle, plot k of the triangle being stable
  // number k, on up to `threads` threads.
  PairExclusionIndex(const DistanceTriangle& triangle, const PlotGroups& groups, double d,
                     SampleType side, std::size_t threads);

  // True when the index was built for this threshold and side (a NaN
  // threshold, which excludes nothing, answers for NaN).
  bool answers(double d, SampleType side) const {
    return (d == d_ || (std::isnan(d) && std::isnan(d_))) && side == side_;
  }
  // The plots a taken plot of `group` excludes (a group below groups.count()).
  std::span<const std::uint64_t> row(std::uint32_t group) const {
    return std::span(bits_).subspan(group * words_per_row_, words_per_row_);
  }
  // The same by the taken plot's stable number (below the plot count of the
  // index): its group's row, or an empty row for a plot in no group. The
  // rows have PlotSelection::wordsFor(plot count) words.
  const std::uint64_t* plotRow(std::uint32_t plot) const { return &bits_[plot_rows_[plot]]; }
  std::size_t words() const { return words_per_row_; }
  // Hints that plotRow(plot), or with lists plotPartners(plot), is needed
  // soon: its first cache lines are fetched meanwhile.
  void prefetch(std::uint32_t plot) const {
    if (hasPartnerLists()) {
      __builtin_prefetch(partners_.data() + list_starts_[rowOf(plot)]);
      return;
    }
    const char* row = reinterpret_cast<const char*>(plotRow(plot));
    const std::size_t bytes = std::min<std::size_t>(words_per_row_ * sizeof(std::uint64_t), 256);
    for (std::size_t line = 0; line < bytes; line += 64) __builtin_prefetch(row + line);
  }
  // Whether the rows are sparse enough to be kept as lists too: when a row
  // holds fewer plots on average than half its words, clearing the listed
  // plots one by one costs less than a pass over the row, and the lists
  // stay in the cache where the rows would not.
  bool hasPartnerLists() const { return !list_starts_.empty(); }
  // The plots of plotRow(plot), in increasing order; only with lists.
  std::span<const std::uint32_t> plotPartners(std::uint32_t plot) const {
    const std::size_t row = rowOf(plot);
    return std::span(partners_).subspan(list_starts_[row],
                                        list_starts_[row + 1] - list_starts_[row]);
  }

 private:
  // The number of the row plotRow(plot) points at.
  std::size_t rowOf(std::uint32_t plot) const { return plot_rows_[plot] / words_per_row_; }
  // Points every plot at its group's row, an unknown one at the empty row
  // after the groups' rows.
  void mapPlots(const PlotGroups& groups, std::size_t plot_count);
  // Marks what a pair of plots on the excluded side deselects.
  void markPair(const PlotGroups& groups, std::uint32_t first, std::uint32_t second);
  void mark(std::uint32_t group, std::uint32_t plot) {
    bits_[group * words_per_row_ + plot / kWordBits] |= std::uint64_t{1} << (plot % kWordBits);
  }
  // The rows of a triangle whose plots are each a group of their own, built
  // 64 rows at a time; see the .cc file.
  void buildSingletonRows(const DistanceTriangle& triangle, std::size_t threads);
  // The rows of a triangle whose plots share groups, pair by pair.
  void markTrianglePairs(const DistanceTriangle& triangle, const PlotGroups& groups);
  // Fills the lists when the rows are sparse (see hasPartnerLists).
  void listPartnersWhenSparse();

  static constexpr std::size_t kWordBits = PlotSelection::kWordBits;

  double d_;
  SampleType side_;
  std::size_t words_per_row_;
  std::vector<std::uint64_t> bits_;
  // Where each plot's row starts in bits_.
  std::vector<std::size_t> plot_rows_;
  // With lists: the plots of row r are partners_[list_starts_[r]] up to
  // list_starts_[r + 1].
  std::vector<std::size_t> list_starts_;
  std::vector<std::uint32_t> partners_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PAIR_EXCLUSION_INDEX_H_
