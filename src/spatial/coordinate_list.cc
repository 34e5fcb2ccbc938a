// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/coordinate_list.h"

#include <algorithm>
#include <vector>

#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

CoordinateList::CoordinateList(const PlotList& plots, CoordinateKind kind)
    : groups_(plotsByIndex(plots)),
      index_(makeNeighbourIndex(plots, kind)),
      taken_(index_->makeTakenPlots(groups_)),
      inside_(index_->makeInsideCandidates(groups_)) {}

void CoordinateList::exclude(std::size_t taken_index, double d, SampleType side,
                             PlotSelection& selection) {
  if (taken_index >= index_->size()) return;
  index_->exclude(groups_, taken_index, d, side, selection);
}

// The index computes a pair's distance for the entry (earlier plot, later
// plot), as the full pair list names it.
double CoordinateList::distance(std::size_t first, std::size_t second) const {
  return index_->distance(std::min(first, second), std::max(first, second));
}

void CoordinateList::sampleDistances(std::span<const std::size_t> numbers,
                                     std::span<double> matrix) const {
  index_->sampleDistances(numbers, matrix);
}

void CoordinateList::appendRuledOut(std::size_t taken, double d,
                                    std::vector<std::uint32_t>& out) const {
  index_->appendRuledOut(groups_, taken, d, out);
}

void CoordinateList::appendKept(std::size_t taken, double d,
                                std::vector<std::uint32_t>& out) const {
  index_->appendKept(groups_, taken, d, out);
}

}  // namespace tavio
