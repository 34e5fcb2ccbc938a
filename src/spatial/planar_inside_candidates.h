// SPDX-License-Identifier: GPL-3.0-or-later
// PlanarInsideCandidates are the InsideCandidates of planar coordinates.
// The candidates keep the coordinates their cells file, so that thinning
// them after a take reads one small array and no array over every plot,
// and a candidate is judged by its squared distance wherever that decides
// the side of d beyond any rounding; only pairs within a hair of d take the
// square root. A take with twins is judged by the shared exclusion rule.
#ifndef TAVIO_SPATIAL_PLANAR_INSIDE_CANDIDATES_H_
#define TAVIO_SPATIAL_PLANAR_INSIDE_CANDIDATES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "spatial/inside_candidates.h"

namespace tavio {

class CoordinateIndex;
class PlotGroups;

class PlanarInsideCandidates final : public InsideCandidates {
 public:
  // The candidates among plots of `index`, grouped by `groups`; both must
  // outlive them.
  PlanarInsideCandidates(const CoordinateIndex& index, const PlotGroups& groups);

  void start(std::size_t first, double d) override;
  std::size_t size() const override { return candidates_.size(); }
  std::uint32_t take(std::size_t rank) override;

 private:
  struct Candidate {
    double x, y;
    std::uint32_t plot;
  };

  void setThreshold(double d);
  // Whether (x2, y2) lies nearer than d to (x1, y1), as planarDistance
  // judges it.
  bool nearerThanD(double x1, double y1, double x2, double y2) const;
  // Keeps, in order, the candidates other than the one at `taken` for
  // which keep(candidate) holds.
  template <typename Keep>
  void keepIf(std::size_t taken, Keep&& keep);
  void sortByPlot();

  const CoordinateIndex& index_;
  const PlotGroups& groups_;
  double d_ = 0;
  // d², and the half-width of the band around it within which the root
  // decides; beyond the band the squared distance decides.
  double square_ = 0;
  double band_ = 0;
  // The candidates, in stable-number order once started, and for each
  // whether the current take keeps it.
  std::vector<Candidate> candidates_;
  std::vector<std::uint8_t> kept_;
  // The digit sort's storage: the candidates, and every pass's counts.
  std::vector<Candidate> scratch_;
  std::vector<std::uint32_t> counts_;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_PLANAR_INSIDE_CANDIDATES_H_
