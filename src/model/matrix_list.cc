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
    : MatrixList(std::make_shared<const PlotGroups>(plotsByIndex(plots)),
                 std::make_shared<const DistanceTriangle>(std::move(distances)), usableCores()) {
  if (triangle_->plots() != plots.size()) {
    throw TavioException("MatrixList::MatrixList() a triangle of ", triangle_->plots(),
                         " plots given for a list of ", plots.size(), " plots.");
  }
}

MatrixList::MatrixList(std::shared_ptr<const PlotGroups> groups,
                       std::shared_ptr<const DistanceTriangle> triangle, std::size_t threads)
    : groups_(std::move(groups)), triangle_(std::move(triangle)), threads_(threads) {}

std::unique_ptr<ExclusionSource> MatrixList::makeWorkerView(std::size_t threads) const {
  return std::unique_ptr<ExclusionSource>(new MatrixList(groups_, triangle_, threads));
}

void MatrixList::exclude(std::size_t taken_index, double d, SampleType side,
                         PlotSelection& selection) {
  const std::uint32_t group = groups_->groupOf(taken_index);
  if (group == PlotGroups::kNoGroup) return;
  selection.deselectAll(exclusionRows(d, side)->row(group));
}

const PairExclusionIndex* MatrixList::exclusionRows(double d, SampleType side) {
  if (!index_ || !index_->answers(d, side)) {
    index_.reset();  // frees the old rows before the new ones are built
    index_ = std::make_unique<PairExclusionIndex>(*triangle_, *groups_, d, side, threads_);
  }
  return index_.get();
}

double MatrixList::distance(std::size_t first, std::size_t second) const {
  const std::size_t low = std::min(first, second);
  const std::size_t high = std::max(first, second);
  if (low == high || high >= triangle_->plots()) return std::numeric_limits<double>::quiet_NaN();
  return triangle_->at(low, high);
}

}  // namespace tavio
