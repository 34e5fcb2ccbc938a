// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/geodesic_inside_candidates.h"

#include <algorithm>

#include "model/plot_groups.h"
#include "model/sample_type.h"
#include "spatial/neighbour_exclusion.h"

namespace tavio {

// Runs an INSIDE trial over longitude/latitude plots: start() collects the plots its first take
// leaves, and each take() thins that list by one more plot. start() has to come first, since it
// sets the d_ and chord bounds that later takes read. Plots without twins are judged by chord or
// remembered geodesic, takes with twins by the shared rule.
GeodesicInsideCandidates::GeodesicInsideCandidates(const GeodesicIndex& index,
                                                   const PlotGroups& groups)
    : index_(index), groups_(groups) {}

// The stand-ins and the geodesic of GeodesicIndex::distanceAgainst.
double GeodesicInsideCandidates::distanceAgainst(std::uint32_t i,
                                                 const GeodesicIndex::Normal& normal_i,
                                                 std::uint32_t j,
                                                 const GeodesicIndex::Normal& normal_j) {
  return GeodesicIndex::boundedDistance(
      GeodesicIndex::chordSquared(normal_i, normal_j), bounds_,
      [&] { return geodesics_.distance(i, j, [&] { return index_.distance(i, j); }); });
}

void GeodesicInsideCandidates::start(std::size_t first, double d) {
  d_ = d;
  bounds_ = index_.chordBounds(d);
  candidates_.clear();
  const neighbour_exclusion::TakenGroup group(groups_, first);
  if (group.hasTwins()) {
    kept_plots_.clear();
    index_.appendKept(groups_, first, d, kept_plots_);
    for (const std::uint32_t j : kept_plots_) {
      // The kept plots may include the taken plot itself, which is no candidate.
      if (j != first) candidates_.push_back({index_.normal(j), j});
    }
  } else {
    const auto plot = static_cast<std::uint32_t>(first);
    const GeodesicIndex::Normal& normal = index_.normal(first);
    index_.forEachFiled(index_.regionAround(first, d),
                        [&](std::uint32_t j, const GeodesicIndex::Normal& other) {
                          // Strictly nearer: a plot at exactly d is ruled out.
                          if (j != plot && distanceAgainst(plot, normal, j, other) < d) {
                            candidates_.push_back({other, j});
                          }
                        });
  }
  // The plots come in the order the index visits them, while a rank counts lower stable numbers.
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& a, const Candidate& b) { return a.plot < b.plot; });
}

// The candidates are judged first, each on its own, and then moved down
// without a branch on the outcome, which is close to a coin toss.
std::uint32_t GeodesicInsideCandidates::take(std::size_t rank) {
  // A copy, because the compaction below may overwrite this slot.
  const Candidate taken = candidates_[rank];
  const neighbour_exclusion::TakenGroup group(groups_, taken.plot);
  const std::size_t count = candidates_.size();
  kept_.resize(count);
  if (group.hasTwins()) {
    for (std::size_t c = 0; c < count; ++c) {
      kept_[c] = !neighbour_exclusion::rulesOut(index_, group, candidates_[c].plot, d_, INSIDE);
    }
  } else {
    for (std::size_t c = 0; c < count; ++c) {
      const Candidate& candidate = candidates_[c];
      kept_[c] = !(distanceAgainst(taken.plot, taken.normal, candidate.plot, candidate.normal) >= d_);
    }
  }
  // The taken plot is at distance 0 from itself, so the test alone would keep it for d > 0.
  kept_[rank] = false;
  std::size_t kept = 0;
  for (std::size_t c = 0; c < count; ++c) {
    // `kept` never passes c, so no unread candidate is lost. With flags 1, 0, 1 the third
    // candidate overwrites slot 1 and kept ends at 2.
    candidates_[kept] = candidates_[c];
    kept += kept_[c];
  }
  candidates_.resize(kept);
  return taken.plot;
}

}  // namespace tavio
