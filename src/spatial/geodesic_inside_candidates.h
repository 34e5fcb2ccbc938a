// SPDX-License-Identifier: GPL-3.0-or-later
// GeodesicInsideCandidates are the InsideCandidates of longitude/latitude
// coordinates. The candidates keep their unit normals beside them, so that
// thinning them after a take reads one small array, and the chord bounds of
// d are worked out once per trial: the chord between two normals decides
// most pairs. A pair the chords leave open is decided by its geodesic
// distance, which is remembered (PairDistanceCache), since a run's trials
// meet the same pairs again and again: a set whose plots all lie within d
// of one another solves each such geodesic once. A take with twins is
// judged by the shared exclusion rule.
#ifndef TAVIO_SPATIAL_GEODESIC_INSIDE_CANDIDATES_H_
#define TAVIO_SPATIAL_GEODESIC_INSIDE_CANDIDATES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "spatial/geodesic_index.h"
#include "spatial/inside_candidates.h"
#include "spatial/pair_distance_cache.h"

namespace tavio {

class PlotGroups;

class GeodesicInsideCandidates final : public InsideCandidates {
 public:
  // The candidates among plots of `index`, grouped by `groups`; both must
  // outlive them.
  GeodesicInsideCandidates(const GeodesicIndex& index, const PlotGroups& groups);

  void start(std::size_t first, double d) override;
  std::size_t size() const override { return candidates_.size(); }
  std::uint32_t take(std::size_t rank) override;

 private:
  struct Candidate {
    GeodesicIndex::Normal normal;
    std::uint32_t plot;
  };

  // The geodesic distance of plots i and j, or, where the chord between
  // their normals decides its side of d, a stand-in on that side.
  double distanceAgainst(std::uint32_t i, const GeodesicIndex::Normal& normal_i, std::uint32_t j,
                         const GeodesicIndex::Normal& normal_j);

  const GeodesicIndex& index_;
  const PlotGroups& groups_;
  double d_ = 0;
  GeodesicIndex::ChordBounds bounds_{};
  // The candidates, in stable-number order once started, and for each
  // whether the current take keeps it.
  std::vector<Candidate> candidates_;
  std::vector<std::uint8_t> kept_;
  // The plots a first take with twins keeps.
  std::vector<std::uint32_t> kept_plots_;
  PairDistanceCache geodesics_;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_GEODESIC_INSIDE_CANDIDATES_H_
