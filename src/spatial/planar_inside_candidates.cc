// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/planar_inside_candidates.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "spatial/coordinate_index.h"
#include "model/distance.h"
#include "spatial/neighbour_exclusion.h"
#include "model/plot_groups.h"
#include "model/sample_type.h"

namespace tavio {

namespace {

// Relative width of the band around d² in which the square root decides.
// The rounding of d², of the band's ends and of the root are each below
// 2^-52 relative, far inside it.
constexpr double kBand = 1e-12;

}  // namespace

PlanarInsideCandidates::PlanarInsideCandidates(const CoordinateIndex& index,
                                               const PlotGroups& groups)
    : index_(index), groups_(groups) {}

// Where d² is not a normal number (or its band would overflow), every pair
// is judged by the root.
void PlanarInsideCandidates::setThreshold(double d) {
  d_ = d;
  square_ = d * d;
  const bool normal = square_ >= DBL_MIN / kBand && square_ <= DBL_MAX / 2;
  band_ = normal ? square_ * kBand : std::numeric_limits<double>::infinity();
}

// Branches only on whether the band holds the pair, which is rare; the
// side itself, often a coin toss, is a value. With d² in the normal range, a
// square that overflowed or underflowed still lies on its side of d²; with
// d² beyond it the band is infinite and the distance decides.
bool PlanarInsideCandidates::nearerThanD(double x1, double y1, double x2, double y2) const {
  const double squared = planarDistanceSquared(x1, y1, x2, y2);
  if (!(std::abs(squared - square_) > band_)) [[unlikely]] {
    return !(planarDistance(x1, y1, x2, y2) >= d_);
  }
  return squared < square_;
}

void PlanarInsideCandidates::start(std::size_t first, double d) {
  setThreshold(d);
  candidates_.clear();
  const neighbour_exclusion::TakenGroup group(groups_, first);
  if (group.hasTwins()) {
    neighbour_exclusion::forEachKeptWithin(
        index_, group, d, [&](std::size_t j) { return j != first; },
        [&](std::size_t j) {
          const CoordinateIndex::Point& p = index_.point(j);
          candidates_.push_back({p.x, p.y, static_cast<std::uint32_t>(j)});
        });
  } else {
    const CoordinateIndex::Point p = index_.point(first);
    index_.forEachFiled(index_.regionAround(first, d), [&](std::uint32_t j, double x, double y) {
      if (j != first && nearerThanD(p.x, p.y, x, y)) {
        candidates_.push_back({x, y, j});
      }
    });
  }
  sortByPlot();
}

std::uint32_t PlanarInsideCandidates::take(std::size_t rank) {
  const Candidate taken = candidates_[rank];
  const neighbour_exclusion::TakenGroup group(groups_, taken.plot);
  if (group.hasTwins()) {
    keepIf(rank, [&](const Candidate& candidate) {
      return !neighbour_exclusion::rulesOut(index_, group, candidate.plot, d_, INSIDE);
    });
  } else {
    const double x = taken.x;
    const double y = taken.y;
    keepIf(rank, [this, x, y](const Candidate& candidate) {
      return nearerThanD(x, y, candidate.x, candidate.y);
    });
  }
  return taken.plot;
}

// The candidates are judged first, each on its own, and then moved down
// without a branch on the outcome, which is close to a coin toss: a move
// whose place hangs on the judgement just before it would wait for it.
template <typename Keep>
void PlanarInsideCandidates::keepIf(std::size_t taken, Keep&& keep) {
  const std::size_t count = candidates_.size();
  kept_.resize(count);
  for (std::size_t c = 0; c < count; ++c) kept_[c] = keep(candidates_[c]);
  kept_[taken] = false;
  std::size_t kept = 0;
  for (std::size_t c = 0; c < count; ++c) {
    candidates_[kept] = candidates_[c];
    kept += kept_[c];
  }
  candidates_.resize(kept);
}

// A few candidates are sorted in place. Many are sorted least significant
// digit first, with no comparison to mispredict.
void PlanarInsideCandidates::sortByPlot() {
  constexpr std::size_t kFew = 24;
  if (candidates_.size() <= kFew) {
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.plot < b.plot; });
    return;
  }
  // Digits of equal width, at most 8 bits, over the bits of the largest
  // stable number; every pass's counts are made in one read.
  constexpr unsigned kMostBits = 8;
  const auto bits = static_cast<unsigned>(std::max<std::size_t>(1, std::bit_width(index_.size())));
  const unsigned passes = (bits + kMostBits - 1) / kMostBits;
  const unsigned width = (bits + passes - 1) / passes;
  const std::uint32_t mask = (1u << width) - 1;
  const std::size_t row = std::size_t{mask} + 2;  // one pass's counts, shifted by one
  counts_.assign(passes * row, 0);
  for (const Candidate& c : candidates_) {
    for (unsigned p = 0; p < passes; ++p) ++counts_[p * row + ((c.plot >> (p * width)) & mask) + 1];
  }
  scratch_.resize(candidates_.size());
  for (unsigned p = 0; p < passes; ++p) {
    std::uint32_t* const start = counts_.data() + p * row;
    for (std::size_t b = 1; b < row; ++b) start[b] += start[b - 1];
    for (const Candidate& c : candidates_) scratch_[start[(c.plot >> (p * width)) & mask]++] = c;
    candidates_.swap(scratch_);
  }
}

}  // namespace tavio
