// SPDX-License-Identifier: GPL-3.0-or-later
// A CoordinateList is the ExclusionSource of a plot set whose distances come
// from the plots' coordinates (Plot-Plot data): it behaves as the full list
// of pairs, every two plots with the earlier stable number first, but stores
// none. A spatial index of the coordinates' kind (NeighbourIndex: planar grid
// or geodesic bands) answers the exclusions and the distances; the list adds
// the id groups, since plots with the same id count as the same plot. Its
// NeighbourQueries let the sampler walk lazily, looking only at the plots
// near the ones it takes. Its views share the index, which nothing changes
// once it is built, and each has a trial's working storage of its own.
#ifndef TAVIO_SPATIAL_COORDINATE_LIST_H_
#define TAVIO_SPATIAL_COORDINATE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/coordinate_kind.h"
#include "model/exclusion_source.h"
#include "spatial/neighbour_index.h"
#include "spatial/neighbour_queries.h"
#include "model/plot_groups.h"

namespace tavio {

class PlotList;
class PlotSelection;

class CoordinateList final : public ExclusionSource, public NeighbourQueries {
 public:
  // Indexes `plots` by stable number. Throws the TavioException
  // kMissingCoordinatesMessage when a list of two or more plots has a plot
  // without coordinates.
  explicit CoordinateList(const PlotList& plots, CoordinateKind kind = CoordinateKind::kPlanar);

  void exclude(std::size_t taken_index, double d, SampleType side,
               PlotSelection& selection) override;
  double distance(std::size_t first, std::size_t second) const override;
  void sampleDistances(std::span<const std::size_t> numbers,
                       std::span<double> matrix) const override;
  const NeighbourQueries* neighbourQueries() const override { return this; }
  // Shares the groups and the index; has its own filing of takes and INSIDE
  // candidates.
  std::unique_ptr<ExclusionSource> makeWorkerView(std::size_t threads) const override;

  void appendRuledOut(std::size_t taken, double d, std::vector<std::uint32_t>& out) const override;
  void appendKept(std::size_t taken, double d, std::vector<std::uint32_t>& out) const override;
  void prefetch(std::size_t plot) const override { index_->prefetch(plot); }
  TakenPlots* takenPlots() const override { return taken_.get(); }
  InsideCandidates* insideCandidates() const override { return inside_.get(); }

 private:
  CoordinateList(std::shared_ptr<const PlotGroups> groups,
                 std::shared_ptr<const NeighbourIndex> index);

  std::shared_ptr<const PlotGroups> groups_;
  std::shared_ptr<const NeighbourIndex> index_;
  std::unique_ptr<TakenPlots> taken_;
  std::unique_ptr<InsideCandidates> inside_;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_COORDINATE_LIST_H_
