// SPDX-License-Identifier: GPL-3.0-or-later
// NeighbourQueries is what a sampler needs to walk a large plot set lazily:
// instead of clearing the excluded plots from a selection of every plot, it
// asks which plots a taken plot rules out (OUTSIDE) or leaves (INSIDE), and
// only among the plots near it, or hands the trial to the source's own
// filing of takes (TakenPlots) and candidates (InsideCandidates). An
// ExclusionSource that files its plots by place offers it; the answers are
// exactly those of the source's exclude().
#ifndef TAVIO_SPATIAL_NEIGHBOUR_QUERIES_H_
#define TAVIO_SPATIAL_NEIGHBOUR_QUERIES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "spatial/inside_candidates.h"
#include "spatial/taken_plots.h"

namespace tavio {

class NeighbourQueries {
 public:
  virtual ~NeighbourQueries() = default;

  // OUTSIDE at d >= 0: appends to `out` every plot that exclude(taken, d)
  // deselects from a selection of every plot, some possibly more than once.
  // `taken` must be a plot of the source.
  virtual void appendRuledOut(std::size_t taken, double d,
                              std::vector<std::uint32_t>& out) const = 0;
  // INSIDE at d >= 0: appends to `out`, once each, every plot that
  // exclude(taken, d) leaves selected in a selection of every plot (the
  // taken plot itself may be among them). `taken` must be a plot of the
  // source.
  virtual void appendKept(std::size_t taken, double d, std::vector<std::uint32_t>& out) const = 0;
  // Hints that a question about `plot` may follow soon, so that what it
  // needs can be fetched into the cache meanwhile.
  virtual void prefetch(std::size_t plot) const = 0;
  // The source's candidates of an INSIDE trial, shared by every walk of it
  // and used by one trial at a time.
  virtual InsideCandidates* insideCandidates() const = 0;
  // The source's filing of an OUTSIDE trial's takes, shared by every walk
  // of it and used by one trial at a time, or nullptr where it has none.
  virtual TakenPlots* takenPlots() const = 0;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_NEIGHBOUR_QUERIES_H_
