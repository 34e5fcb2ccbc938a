// SPDX-License-Identifier: GPL-3.0-or-later
// The exclusion step of the coordinate indexes, written once for every kind
// of coordinates. An index files its plots in cells and answers, for a plot
// and a distance d, a region of cells that holds every plot within d of it;
// this walk decides with the index's one distance function which of those
// plots the step deselects, exactly as the walk of the full pair list would.
// When the region would hold more plots than are still selected, the walk
// tests the selected plots instead.
//
// An Index provides:
//   Region regionAround(std::size_t plot, double d) const;
//   double plotsIn(const Region& region) const;  // plots the region visits
//   void forEachCandidate(const Region& region, std::size_t plot, F f) const;
//     f(j, distance) for every plot j of the region that may lie within d of
//     `plot`, where distance() returns distanceAgainst(plot, j, d);
//   double distanceAgainst(std::size_t i, std::size_t j, double d) const;
//     distance(i, j), or, where bounds decide it without computing it, a
//     stand-in that lies on the same side of d: below d for a distance
//     surely below d, above d for one surely above it.
//
// The same rule answers the questions of a lazy walk (NeighbourQueries) from
// the region around a taken plot alone; CellNeighbourIndex at the end gives
// an Index all of these as NeighbourIndex operations.
#ifndef TAVIO_SPATIAL_NEIGHBOUR_EXCLUSION_H_
#define TAVIO_SPATIAL_NEIGHBOUR_EXCLUSION_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "spatial/cell_neighbour_index.h"
#include "model/exclusion_source.h"
#include "spatial/inside_candidates.h"
#include "model/plot_groups.h"
#include "model/plot_selection.h"
#include "model/sample_type.h"

namespace tavio::neighbour_exclusion {

// The cell, 0..cells-1, of a point `offset` from the start of a row of cells
// of size `cell_size`; points before the row fall into the first cell and
// points beyond it into the last. Monotone in `offset`, so a search range
// widened beyond a point's offset always covers the point's cell.
inline std::size_t cellAt(double offset, double cell_size, std::size_t cells) {
  const double position = offset / cell_size;
  if (!(position > 0)) return 0;
  if (position >= static_cast<double>(cells - 1)) return cells - 1;
  return static_cast<std::size_t>(position);
}

// The selection a walk works on, with the counts its cost estimates need.
struct SelectionTarget {
  PlotSelection& selection;

  bool isSelected(std::size_t i) const { return selection.isSelected(i); }
  void deselect(std::size_t i) { selection.deselect(i); }
  bool hasAtLeast(double n) const {
    return n <= 0 || selection.hasAtLeast(static_cast<std::size_t>(std::ceil(n)));
  }
  template <typename F>
  void forEachSelected(F&& f) const {
    selection.forEachSelected(f);
  }
  // Leaves exactly the plots of `kept` selected (all of them were).
  void keepOnly(std::span<const std::uint32_t> kept) {
    selection.clear();
    for (const std::uint32_t j : kept) selection.select(j);
  }
  std::size_t wordCount() const { return selection.words().size(); }
};

// The partner rule of the exclusions. A plot j is deselected by member g of
// a taken plot's group when their entry lies on the excluded side and j is
// g's partner there: j has another id, or g is the earlier of the two twins
// (the entry then names g first and the walk deselects its second plot).
// `twin_group` is the group when it has twins, PlotGroups::kNoGroup when
// the taken plot is its group's one member.
inline bool partners(const PlotGroups& groups, std::uint32_t twin_group, std::size_t member,
                     std::size_t j) {
  return twin_group != PlotGroups::kNoGroup ? groups.groupOf(j) != twin_group || member < j
                                            : member != j;
}

// The group of a taken plot as the exclusion rule sees it. When every id is
// distinct, each plot is its own group and no group is looked up, which
// spares a walk over a large set the memory accesses.
class TakenGroup {
 public:
  TakenGroup(const PlotGroups& groups, std::size_t taken)
      : groups_(groups),
        taken_(static_cast<std::uint32_t>(taken)),
        group_(groups.allDistinct() ? PlotGroups::kNoGroup : groups.groupOf(taken)),
        twin_group_(group_ != PlotGroups::kNoGroup && groups.members(group_).size() > 1
                        ? group_
                        : PlotGroups::kNoGroup) {}

  // The stable numbers of the group, ascending.
  std::span<const std::uint32_t> members() const {
    return group_ == PlotGroups::kNoGroup ? std::span<const std::uint32_t>(&taken_, 1)
                                          : groups_.members(group_);
  }
  // The taken plot.
  std::uint32_t plot() const { return taken_; }
  bool hasTwins() const { return twin_group_ != PlotGroups::kNoGroup; }
  // The group when it has twins, PlotGroups::kNoGroup otherwise.
  std::uint32_t twinGroup() const { return twin_group_; }
  // Whether `member` deselects plot j when their entry lies on the excluded
  // side.
  bool partners(std::size_t member, std::size_t j) const {
    return neighbour_exclusion::partners(groups_, twin_group_, member, j);
  }

 private:
  const PlotGroups& groups_;
  std::uint32_t taken_;
  std::uint32_t group_;
  std::uint32_t twin_group_;
};

// Whether the taken plot deselects plot j.
template <typename Index>
bool rulesOut(const Index& index, const TakenGroup& taken, std::size_t j, double d,
              SampleType side) {
  // A plot without twins is its group's one member: no search over members,
  // for the many candidates an INSIDE take tests.
  if (!taken.hasTwins()) {
    const std::uint32_t plot = taken.plot();
    return plot != j && onExcludedSide(index.distanceAgainst(plot, j, d), d, side);
  }
  const auto members = taken.members();
  return std::any_of(members.begin(), members.end(), [&](std::uint32_t member) {
    return taken.partners(member, j) &&
           onExcludedSide(index.distanceAgainst(member, j, d), d, side);
  });
}

// OUTSIDE at d >= 0: f(j) for every plot j with wanted(j) that the taken
// plot deselects; each lies within d of a member, and one near several
// members may come more than once. wanted(j) is asked before any distance.
template <typename Index, typename Wanted, typename F>
void forEachRuledOutWithin(const Index& index, const TakenGroup& taken, double d, Wanted&& wanted,
                           F&& f) {
  for (const std::uint32_t member : taken.members()) {
    index.forEachCandidate(index.regionAround(member, d), member, [&](std::size_t j, auto distance) {
      if (wanted(j) && taken.partners(member, j) && distance() <= d) f(j);
    });
  }
}

// INSIDE at d >= 0: f(j) once for every plot j with wanted(j) that the
// taken plot leaves selected. Each lies within d of the group's first
// member: a plot of another id must lie nearer than d to every member, a
// twin nearer than d to every earlier member, and the first member stays.
template <typename Index, typename Wanted, typename F>
void forEachKeptWithin(const Index& index, const TakenGroup& taken, double d, Wanted&& wanted,
                       F&& f) {
  const std::uint32_t first = taken.members().front();
  index.forEachCandidate(index.regionAround(first, d), first, [&](std::size_t j, auto distance) {
    if (!wanted(j)) return;
    const bool kept = taken.hasTwins() ? !rulesOut(index, taken, j, d, INSIDE)
                                       : j == first || distance() < d;
    if (kept) f(j);
  });
}

// Deselects from `selection` what the taken plot rules out. The region
// walks above serve whenever the region holds fewer plots than are still
// selected; otherwise every selected plot is tested. `kept` is the caller's
// scratch storage, reused from call to call: a trial runs this for every
// plot it takes.
template <typename Index>
void exclude(const Index& index, const TakenGroup& taken, double d, SampleType side,
             PlotSelection& selection, std::vector<std::uint32_t>& kept) {
  SelectionTarget target{selection};
  const auto members = taken.members();
  auto selected = [&](std::size_t j) { return target.isSelected(j); };
  if (d >= 0 && side == INSIDE) {
    // INSIDE keeps the selected plots nearer than d: collect those and drop
    // the rest at once instead of testing every selected plot.
    const auto region = index.regionAround(members.front(), d);
    if (target.hasAtLeast(index.plotsIn(region) + static_cast<double>(target.wordCount()))) {
      kept.clear();
      forEachKeptWithin(index, taken, d, selected,
                        [&](std::size_t j) { kept.push_back(static_cast<std::uint32_t>(j)); });
      target.keepOnly(kept);
      return;
    }
  }
  if (d >= 0 && side == OUTSIDE) {
    double visited = 0;
    for (const std::uint32_t member : members) {
      visited += index.plotsIn(index.regionAround(member, d));
    }
    if (target.hasAtLeast(visited)) {
      forEachRuledOutWithin(index, taken, d, selected, [&](std::size_t j) { target.deselect(j); });
      return;
    }
  }
  target.forEachSelected([&](std::size_t j) {
    if (rulesOut(index, taken, j, d, side)) target.deselect(j);
  });
}

// The candidates of an INSIDE trial for any Index: the plots the first take
// keeps, sorted, each take testing every candidate left by the index's one
// distance function.
template <typename Index>
class CellInsideCandidates final : public InsideCandidates {
 public:
  CellInsideCandidates(const Index& index, const PlotGroups& groups)
      : index_(index), groups_(groups) {}

  void start(std::size_t first, double d) override {
    d_ = d;
    plots_.clear();
    index_.appendKept(groups_, first, d, plots_);
    std::erase(plots_, static_cast<std::uint32_t>(first));
    std::sort(plots_.begin(), plots_.end());
  }
  std::size_t size() const override { return plots_.size(); }
  std::uint32_t take(std::size_t rank) override {
    const std::uint32_t taken = plots_[rank];
    plots_.erase(plots_.begin() + static_cast<std::ptrdiff_t>(rank));
    const TakenGroup group(groups_, taken);
    std::erase_if(plots_, [&](std::uint32_t j) { return rulesOut(index_, group, j, d_, INSIDE); });
    return taken;
  }

 private:
  const Index& index_;
  const PlotGroups& groups_;
  double d_ = 0;
  std::vector<std::uint32_t> plots_;
};

}  // namespace tavio::neighbour_exclusion

namespace tavio {

template <typename Index>
void CellNeighbourIndex<Index>::exclude(const PlotGroups& groups, std::size_t taken, double d,
                                        SampleType side, PlotSelection& selection) const {
  // The plots an INSIDE step keeps, reused from step to step by each thread.
  thread_local std::vector<std::uint32_t> kept;
  neighbour_exclusion::exclude(index(), neighbour_exclusion::TakenGroup(groups, taken), d, side,
                               selection, kept);
}

template <typename Index>
void CellNeighbourIndex<Index>::appendRuledOut(const PlotGroups& groups, std::size_t taken,
                                               double d, std::vector<std::uint32_t>& out) const {
  neighbour_exclusion::forEachRuledOutWithin(
      index(), neighbour_exclusion::TakenGroup(groups, taken), d, [](std::size_t) { return true; },
      [&](std::size_t j) { out.push_back(static_cast<std::uint32_t>(j)); });
}

template <typename Index>
void CellNeighbourIndex<Index>::appendKept(const PlotGroups& groups, std::size_t taken, double d,
                                           std::vector<std::uint32_t>& out) const {
  neighbour_exclusion::forEachKeptWithin(
      index(), neighbour_exclusion::TakenGroup(groups, taken), d, [](std::size_t) { return true; },
      [&](std::size_t j) { out.push_back(static_cast<std::uint32_t>(j)); });
}

template <typename Index>
std::unique_ptr<InsideCandidates> CellNeighbourIndex<Index>::makeInsideCandidates(
    const PlotGroups& groups) const {
  return std::make_unique<neighbour_exclusion::CellInsideCandidates<Index>>(index(), groups);
}

}  // namespace tavio

#endif  // TAVIO_SPATIAL_NEIGHBOUR_EXCLUSION_H_
