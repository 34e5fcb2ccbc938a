// SPDX-License-Identifier: GPL-3.0-or-later
// A DistanceList is the pair list of a Plot-Buffer plot set: one entry per
// pair of plots, as read from the distance matrix, stored compactly as two
// 32-bit stable plot numbers and the distance. As an ExclusionSource it
// answers the sampler's exclusions from bit rows prepared once per threshold
// and sample type (PairExclusionIndex), with the effect the walk of the list
// sorted by distance would have. The entries keep the order in which they
// were added unless a sort (distance_list_extras.h) reorders them.
#ifndef TAVIO_TESTS_SUPPORT_DISTANCE_LIST_H_
#define TAVIO_TESTS_SUPPORT_DISTANCE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/constraint.h"
#include "model/distance.h"
#include "model/exclusion_source.h"
#include "support/pair_distance_table.h"
#include "model/pair_exclusion_index.h"
#include "model/plot_groups.h"

namespace tavio {

class Plot;
class PlotSelection;

class DistanceList final : public ExclusionSource {
 public:
  // An empty list, unsorted.
  DistanceList();
  ~DistanceList() override;
  DistanceList(const DistanceList&) = delete;
  DistanceList& operator=(const DistanceList&) = delete;

  // Appends a copy and sets the sort state to unsorted. Both plots (when not
  // null) must belong to one PlotList; otherwise throws a TavioException.
  void add(const Distance& distance);
  // Makes room for this many entries, so that filling a large matrix does
  // not need twice its memory while the storage grows.
  void reserve(std::size_t entries) { pairs_.reserve(entries); }

  std::size_t size() const { return pairs_.size(); }
  // The entry at a position of the current order (below size()).
  Distance at(std::size_t position) const;
  // kUnsorted, kSortedAscending or kSortedDescending.
  int getSortState() const { return sort_state_; }

  // The entries for rewriting in place (reordering them, or setting their
  // distances); afterwards the caller reports the new order with
  // entriesRewritten, which also drops the prepared exclusion rows.
  std::span<DistancePair> entries() { return pairs_; }
  void entriesRewritten(int sort_state);

  // ExclusionSource. exclude deselects what the walk of the sorted list
  // deselects: for an entry (A, B) on the excluded side, B when the taken
  // plot has A's id, else A when it has B's id. distance answers from a
  // table of every pair built on first use (n(n-1)/2 doubles), NaN for a
  // pair without an entry.
  void exclude(std::size_t taken_index, double d, SampleType side,
               PlotSelection& selection) override;
  double distance(std::size_t first, std::size_t second) const override;
  // From the same table, in the order of the plots' stable numbers.
  void sampleDistances(std::span<const std::size_t> numbers,
                       std::span<double> matrix) const override;

 private:
  const PlotGroups& groups();
  const PairExclusionIndex& pairIndex(double d, SampleType side);
  std::uint32_t plotNumber(Plot* plot);
  Plot* plotOf(std::uint32_t number) const;

  std::vector<DistancePair> pairs_;
  // The plots named by the entries, by stable number; nullptr for numbers no
  // entry names.
  std::vector<Plot*> plots_;
  int sort_state_ = kUnsorted;
  std::unique_ptr<PlotGroups> groups_;
  std::unique_ptr<PairExclusionIndex> pair_index_;
  // The table of pairs; built when first asked and dropped with the entries' changes.
  mutable std::unique_ptr<PairDistanceTable> pair_table_;

  const PairDistanceTable& pairTable() const;
};

}  // namespace tavio

#endif  // TAVIO_TESTS_SUPPORT_DISTANCE_LIST_H_
