// SPDX-License-Identifier: GPL-3.0-or-later
// InsideCandidates holds the plots an INSIDE trial of a lazy walk may still
// take after its first take: at the start those the first take leaves
// selectable, all within d of it. Each further take is drawn by rank among
// them in stable-number order, as the walk over a selection of every plot
// draws it, and removes what it rules out. An index fills and thins them
// its own fastest way; the answers are those of the source's
// exclude(take, d, INSIDE) on a selection of every plot.
#ifndef TAVIO_SPATIAL_INSIDE_CANDIDATES_H_
#define TAVIO_SPATIAL_INSIDE_CANDIDATES_H_

#include <cstddef>
#include <cstdint>

namespace tavio {

class InsideCandidates {
 public:
  virtual ~InsideCandidates() = default;

  // Starts a trial at d >= 0 whose first take is `first`, a plot of the
  // source: the candidates become the plots other than `first` that
  // exclude(first, d, INSIDE) leaves selected.
  virtual void start(std::size_t first, double d) = 0;
  // Number of candidates left.
  virtual std::size_t size() const = 0;
  // Takes the candidate with `rank` candidates of lower stable number
  // (below size()): removes it and every candidate that exclude(it, d,
  // INSIDE) deselects, and returns its stable number.
  virtual std::uint32_t take(std::size_t rank) = 0;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_INSIDE_CANDIDATES_H_
