// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/coordinate_list.h"

#include <algorithm>
#include <vector>

#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

CoordinateList::CoordinateList(const PlotList& plots, CoordinateKind kind)
    : groups_(plotsByIndex(plots)), index_(makeNeighbourIndex(plots, kind)) {}

void CoordinateList::exclude(std::size_t taken_index, double d, SampleType side,
                             PlotSelection& selection) {
  const std::uint32_t group = groups_.groupOf(taken_index);
  if (group == PlotGroups::kNoGroup) return;
  index_->exclude(groups_, group, d, side, selection);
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
  index_->appendRuledOut(groups_, groups_.groupOf(taken), d, out);
}

void CoordinateList::appendKept(std::size_t taken, double d,
                                std::vector<std::uint32_t>& out) const {
  index_->appendKept(groups_, groups_.groupOf(taken), d, out);
}

bool CoordinateList::rulesOut(std::size_t taken, std::size_t other, double d,
                              SampleType side) const {
  return index_->rulesOut(groups_, groups_.groupOf(taken), other, d, side);
}

}  // namespace tavio
