// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/matrix_list.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/parallel.h"
#include "base/tavio_exception.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"

namespace tavio {

MatrixList::MatrixList(const PlotList& plots, DistanceTriangle distances)
    : groups_(plotsByIndex(plots)), triangle_(std::move(distances)) {
  if (triangle_.plots() != plots.size()) {
    throw TavioException("MatrixList::MatrixList() a triangle of ", triangle_.plots(),
                         " plots given for a list of ", plots.size(), " plots.");
  }
}

void MatrixList::exclude(std::size_t taken_index, double d, SampleType side,
                         PlotSelection& selection) {
  const std::uint32_t group = groups_.groupOf(taken_index);
  if (group == PlotGroups::kNoGroup) return;
  selection.deselectAll(exclusionRows(d, side)->row(group));
}

const PairExclusionIndex* MatrixList::exclusionRows(double d, SampleType side) {
  if (!index_ || !index_->answers(d, side)) {
    index_.reset();  // frees the old rows before the new ones are built
    index_ = std::make_unique<PairExclusionIndex>(triangle_, groups_, d, side, usableCores());
  }
  return index_.get();
}

double MatrixList::distance(std::size_t first, std::size_t second) const {
  const std::size_t low = std::min(first, second);
  const std::size_t high = std::max(first, second);
  if (low == high || high >= triangle_.plots()) return std::numeric_limits<double>::quiet_NaN();
  return triangle_.at(low, high);
}

}  // namespace tavio
