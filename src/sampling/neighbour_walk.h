// SPDX-License-Identifier: GPL-3.0-or-later
// NeighbourWalk is the sampler's trial for a plot set whose ExclusionSource
// answers NeighbourQueries, such as a Plot-Plot set indexed by its
// coordinates. It draws every sample with exactly the probability of the walk
// over a selection of every plot (a uniform random order, taking each plot
// that is still selectable), but its cost follows the sample, not the set:
//
// OUTSIDE draws the order lazily, one Fisher-Yates step per visited position
// with the same random draws as that walk, so a fixed seed gives the same
// samples. The takes are filed by place (the source's TakenPlots), and a
// visited plot is taken unless a take near it rules it out: a take costs
// its own shuffle step and no look-ups among the plots near it. The walk
// must still stop where that walk stops, when no selectable plot is left;
// while the plots not yet visited outnumber what the takes can rule out
// (TakenPlots::bound), some are surely left. Beyond that point, or where
// the source files no takes, the takes mark the unvisited plots they rule
// out, found among the plots near them, and the marks count what is left.
// The marks are kept in a small table (TrialMarks). A sample that reaches
// the maximum costs its visits; only one that ends below the maximum visits
// every position, since it must show that none is left.
//
// INSIDE takes, after the first take, only from the plots it leaves
// selectable, all within d of it: the source's InsideCandidates, in
// stable-number order. Each further take is drawn among the candidates
// still selectable by rank and drops what it rules out, exactly as the
// Sampler's INSIDE walk over a selection of every plot draws: the same
// random draws give the same samples, at a cost that follows the plots
// within d of the first take.
//
// Both leave the taken plots at the first positions of the list's order, in
// the order taken, as the full walk does.
#ifndef TAVIO_SAMPLING_NEIGHBOUR_WALK_H_
#define TAVIO_SAMPLING_NEIGHBOUR_WALK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/random.h"
#include "spatial/neighbour_queries.h"
#include "model/plot_list.h"
#include "model/sample_type.h"
#include "spatial/trial_marks.h"

namespace tavio {

class NeighbourWalk {
 public:
  // Draws the trials' orders from `random`, which must outlive the walk.
  explicit NeighbourWalk(RandomGenerator& random) : random_(random) {}

  // One trial over `plots`, whose stable numbers `queries` answers for, at
  // d >= 0. Calls enter(index) for every plot taken, in the order taken;
  // enter returns whether the plot counts towards `maximum` (a plot it
  // refuses still rules out what it rules out). Returns the count.
  template <typename Enter>
  std::size_t walk(PlotList& plots, const NeighbourQueries& queries, double d, SampleType side,
                   std::size_t maximum, Enter&& enter) {
    return side == OUTSIDE ? walkOutside(plots, queries, d, maximum, enter)
                           : walkInside(plots, queries, d, maximum, enter);
  }

 private:
  template <typename Enter>
  std::size_t walkOutside(PlotList& plots, const NeighbourQueries& queries, double d,
                          std::size_t maximum, Enter& enter);
  template <typename Enter>
  std::size_t walkInside(PlotList& plots, const NeighbourQueries& queries, double d,
                         std::size_t maximum, Enter& enter);

  // Marks the plots that `take` rules out among those after position i, as
  // far as they are not marked yet; returns how many it marked.
  std::size_t markAhead(const PlotList& plots, const NeighbourQueries& queries,
                        std::uint32_t take, double d, std::size_t i) {
    found_.clear();
    queries.appendRuledOut(take, d, found_);
    std::size_t marked = 0;
    for (const std::uint32_t other : found_) {
      if (plots.positionOf(other) > i && marks_.mark(other)) ++marked;
    }
    return marked;
  }

  // The position that the OUTSIDE shuffle's visit i swaps in. The draws
  // are made kAhead visits ahead, so that the positions they pick, and
  // halfway there the coordinates of the plots at those positions, are
  // fetched while the visits in between are handled. A swap in between
  // that moves another plot to such a position costs only a useless fetch;
  // the trial gives the draws it did not use back.
  std::size_t stepTo(const PlotList& plots, const NeighbourQueries& queries, std::size_t i) {
    const std::size_t n = plots.size();
    for (; drawn_ < n && drawn_ <= i + kAhead; ++drawn_) {
      const std::size_t j =
          drawn_ + static_cast<std::size_t>(lookahead_.drawBelow(static_cast<int>(n - drawn_)));
      ahead_[drawn_ % kRing] = j;
      plots.prefetchPosition(j);
    }
    if (i + kAhead / 2 < drawn_) {
      queries.prefetch(plots.indexAt(ahead_[(i + kAhead / 2) % kRing]));
    }
    return ahead_[i % kRing];
  }

  // How many visits ahead the OUTSIDE shuffle draws, and the ring of the
  // positions drawn (a power of two above kAhead).
  static constexpr std::size_t kAhead = 8;
  static constexpr std::size_t kRing = 16;

  RandomGenerator& random_;
  RandomLookahead lookahead_;
  std::array<std::size_t, kRing> ahead_{};
  // How many positions of the trial are drawn.
  std::size_t drawn_ = 0;
  // The OUTSIDE trial's takes, and the unvisited plots they rule out.
  std::vector<std::uint32_t> takes_;
  TrialMarks marks_;
  // The answers of the last query, reused from take to take.
  std::vector<std::uint32_t> found_;
  // An INSIDE trial's takes after the first.
  std::vector<std::uint32_t> later_takes_;
};

template <typename Enter>
std::size_t NeighbourWalk::walkOutside(PlotList& plots, const NeighbourQueries& queries, double d,
                                       std::size_t maximum, Enter& enter) {
  const std::size_t n = plots.size();
  TakenPlots* const filed = queries.takenPlots();
  bool marking = filed == nullptr || !filed->start(d);
  marks_.startTrial();
  takes_.clear();
  std::size_t ruled_out_ahead = 0;  // while marking: ruled-out plots not yet visited
  std::size_t taken = 0;
  bool selectable = n > 0;
  lookahead_.begin(random_);
  drawn_ = 0;
  std::size_t i = 0;
  for (; i < n && selectable && taken < maximum; ++i) {
    plots.swapPositions(i, stepTo(plots, queries, i));
    const std::uint32_t index = plots.indexAt(i);
    if (marking) {
      if (marks_.isMarked(index)) {
        --ruled_out_ahead;
        continue;
      }
      ruled_out_ahead += markAhead(plots, queries, index, d, i);
    } else {
      if (filed->rulesOut(index)) continue;
      filed->add(index);
    }
    takes_.push_back(index);
    const std::size_t ahead = n - i - 1;
    if (!marking && ahead <= takes_.size() * filed->bound()) {
      // The takes might rule out every plot left: from here on the walk
      // counts them.
      marking = true;
      for (const std::uint32_t take : takes_) ruled_out_ahead += markAhead(plots, queries, take, d, i);
    }
    selectable = !marking || ahead > ruled_out_ahead;
    if (enter(index)) ++taken;
  }
  lookahead_.end(i);
  return taken;
}

template <typename Enter>
std::size_t NeighbourWalk::walkInside(PlotList& plots, const NeighbourQueries& queries, double d,
                                      std::size_t maximum, Enter& enter) {
  const std::size_t n = plots.size();
  if (n == 0 || maximum == 0) return 0;
  plots.swapPositions(0, random_.index(n));
  const std::uint32_t first = plots.indexAt(0);
  InsideCandidates& candidates = *queries.insideCandidates();
  candidates.start(first, d);
  std::size_t taken = enter(first) ? 1 : 0;
  later_takes_.clear();
  while (candidates.size() > 0 && taken < maximum) {
    const std::uint32_t index = candidates.take(random_.index(candidates.size()));
    later_takes_.push_back(index);
    if (enter(index)) ++taken;
  }
  // Nothing above depends on the order, so the takes are moved to their
  // positions together.
  plots.moveToPositions(1, later_takes_);
  return taken;
}

}  // namespace tavio

#endif  // TAVIO_SAMPLING_NEIGHBOUR_WALK_H_
