// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/coordinate_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

// Answers exclusion and distance queries by forwarding them to a spatial index, adding the id
// groups where an exclusion needs them. The public constructor builds both from the plots and
// delegates to the private one, which worker views also call with the shared pair. No query here
// changes either.
CoordinateList::CoordinateList(const PlotList& plots, CoordinateKind kind)
    : CoordinateList(std::make_shared<const PlotGroups>(plotsByIndex(plots)),
                     makeNeighbourIndex(plots, kind)) {}

// Members initialise in declaration order, so taken_ and inside_ must read groups_ and index_; the
// parameters are already moved from.
CoordinateList::CoordinateList(std::shared_ptr<const PlotGroups> groups,
                               std::shared_ptr<const NeighbourIndex> index)
    : groups_(std::move(groups)),
      index_(std::move(index)),
      taken_(index_->makeTakenPlots(*groups_)),
      inside_(index_->makeInsideCandidates(*groups_)) {}

std::unique_ptr<ExclusionSource> CoordinateList::makeWorkerView(std::size_t /*threads*/) const {
  // std::make_unique could not reach the private constructor.
  return std::unique_ptr<ExclusionSource>(new CoordinateList(groups_, index_));
}

void CoordinateList::exclude(std::size_t taken_index, double d, SampleType side,
                             PlotSelection& selection) {
  // An index past the last plot leaves the selection untouched: with 5 plots, 5 is ignored.
  if (taken_index >= index_->size()) return;
  index_->exclude(*groups_, taken_index, d, side, selection);
}

// The index computes a pair's distance for the entry (earlier plot, later
// plot), as the full pair list names it.
double CoordinateList::distance(std::size_t first, std::size_t second) const {
  // Both (7, 3) and (3, 7) ask for (3, 7).
  return index_->distance(std::min(first, second), std::max(first, second));
}

void CoordinateList::sampleDistances(std::span<const std::size_t> numbers,
                                     std::span<double> matrix) const {
  // The planar index writes only entries right of the diagonal: for three plots, 1, 2 and 5.
  index_->sampleDistances(numbers, matrix);
}

void CoordinateList::appendRuledOut(std::size_t taken, double d,
                                    std::vector<std::uint32_t>& out) const {
  index_->appendRuledOut(*groups_, taken, d, out);
}

void CoordinateList::appendKept(std::size_t taken, double d,
                                std::vector<std::uint32_t>& out) const {
  index_->appendKept(*groups_, taken, d, out);
}

}  // namespace tavio
