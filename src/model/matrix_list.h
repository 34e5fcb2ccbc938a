// SPDX-License-Identifier: GPL-3.0-or-later
// A MatrixList is the ExclusionSource of a plot set whose distances come from
// a distance matrix (Plot-Buffer data): every pair of its plots, held as one
// dense triangle of distances by stable number, 8 bytes a pair and no plot
// numbers, which is what lets the matrix of 20,000 plots fit in memory. Its
// exclusions come from bit rows prepared once per threshold and sample type,
// built on all cores, with the effect the walk of the full pair list sorted
// by distance would have (each pair naming the earlier plot first; plots
// with the same id count as the same plot). Its views share the triangle and
// prepare rows of their own, so that constraints of different thresholds can
// be sampled at once.
#ifndef TAVIO_MODEL_MATRIX_LIST_H_
#define TAVIO_MODEL_MATRIX_LIST_H_

#include <cstddef>
#include <memory>

#include "model/distance_triangle.h"
#include "model/exclusion_source.h"
#include "model/pair_exclusion_index.h"
#include "model/plot_groups.h"

namespace tavio {

class PlotList;
class PlotSelection;

class MatrixList final : public ExclusionSource {
 public:
  // The distances of `plots`, plot k of the triangle being the plot with
  // stable number k. Throws a TavioException when the triangle is not one of
  // plots.size() plots.
  MatrixList(const PlotList& plots, DistanceTriangle distances);

  void exclude(std::size_t taken_index, double d, SampleType side,
               PlotSelection& selection) override;
  const PairExclusionIndex* exclusionRows(double d, SampleType side) override;
  // NaN for a plot number at or beyond the plots, or twice the same.
  double distance(std::size_t first, std::size_t second) const override;
  // Shares the groups and the triangle; prepares its own rows.
  std::unique_ptr<ExclusionSource> makeWorkerView(std::size_t threads) const override;

 private:
  MatrixList(std::shared_ptr<const PlotGroups> groups,
             std::shared_ptr<const DistanceTriangle> triangle, std::size_t threads);

  std::shared_ptr<const PlotGroups> groups_;
  std::shared_ptr<const DistanceTriangle> triangle_;
  // The rows of the last threshold, built on this many threads.
  std::unique_ptr<PairExclusionIndex> index_;
  std::size_t threads_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_MATRIX_LIST_H_
