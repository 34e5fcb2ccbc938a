// SPDX-License-Identifier: GPL-3.0-or-later
// PairDistanceTable answers the distance of any two plots of a pair list, and
// those among the plots of a sample, for statistics that need every distance within a sample (the
// residual autocorrelation) rather than the exclusions the sampler asks. It
// keeps the lower triangle of the plots' distance matrix by stable number:
// n(n-1)/2 doubles, half the memory of the pair list itself.
#ifndef TAVIO_TESTS_SUPPORT_PAIR_DISTANCE_TABLE_H_
#define TAVIO_TESTS_SUPPORT_PAIR_DISTANCE_TABLE_H_

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "model/pair_exclusion_index.h"

namespace tavio {

class PairDistanceTable {
 public:
  // The distances of `pairs` over plots 0..plot_count-1; a pair with a
  // missing plot is left out, and a pair that no entry names reads as NaN.
  PairDistanceTable(std::span<const DistancePair> pairs, std::size_t plot_count);

  // The distance of the distinct plots `i` and `j`, in either order; NaN
  // for a plot at or beyond plot_count.
  double between(std::size_t i, std::size_t j) const {
    const std::size_t high = std::max(i, j);
    if (high >= plot_count_) return std::numeric_limits<double>::quiet_NaN();
    return distances_[high * (high - 1) / 2 + std::min(i, j)];
  }

  // The distances among the plots with stable numbers `numbers` (k of
  // them, distinct): entry (a, b), a < b, of the k×k row-order `matrix`
  // gets the distance of numbers[a] and numbers[b]; NaN for a plot at or
  // beyond plot_count. The other entries stay as they are.
  void sampleDistances(std::span<const std::size_t> numbers, std::span<double> matrix) const;

 private:
  std::size_t plot_count_;
  std::vector<double> distances_;
  // The sample's positions in ascending stable number, kept from call to
  // call.
  mutable std::vector<std::size_t> order_;
};

}  // namespace tavio

#endif  // TAVIO_TESTS_SUPPORT_PAIR_DISTANCE_TABLE_H_
