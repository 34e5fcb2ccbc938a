// SPDX-License-Identifier: GPL-3.0-or-later
// CellNeighbourIndex gives an index that files its plots in cells (the Index
// of model/neighbour_exclusion.h, such as the planar grid or the geodesic
// bands) the exclusion operations of a NeighbourIndex, written once for
// every kind of coordinates. Index derives from CellNeighbourIndex<Index>;
// its .cc file, which defines the cell walk, instantiates the class.
#ifndef TAVIO_SPATIAL_CELL_NEIGHBOUR_INDEX_H_
#define TAVIO_SPATIAL_CELL_NEIGHBOUR_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "spatial/neighbour_index.h"

namespace tavio {

template <typename Index>
class CellNeighbourIndex : public NeighbourIndex {
 public:
  void exclude(const PlotGroups& groups, std::size_t taken, double d, SampleType side,
               PlotSelection& selection) const override;
  void appendRuledOut(const PlotGroups& groups, std::size_t taken, double d,
                      std::vector<std::uint32_t>& out) const override;
  void appendKept(const PlotGroups& groups, std::size_t taken, double d,
                  std::vector<std::uint32_t>& out) const override;
  std::unique_ptr<InsideCandidates> makeInsideCandidates(const PlotGroups& groups) const override;

 private:
  const Index& index() const { return static_cast<const Index&>(*this); }
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_CELL_NEIGHBOUR_INDEX_H_
