// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pair_distance_table.h"

#include <algorithm>
#include <limits>

namespace tavio {

PairDistanceTable::PairDistanceTable(std::span<const DistancePair> pairs,
                                     std::size_t plot_count)
    : plot_count_(plot_count),
      distances_(plot_count < 2 ? 0 : plot_count * (plot_count - 1) / 2,
                 std::numeric_limits<double>::quiet_NaN()) {
  for (const DistancePair& pair : pairs) {
    if (pair.first == DistancePair::kNoPlot || pair.second == DistancePair::kNoPlot ||
        pair.first == pair.second) {
      continue;
    }
    const std::size_t high = std::max(pair.first, pair.second);
    const std::size_t low = std::min(pair.first, pair.second);
    distances_[high * (high - 1) / 2 + low] = pair.distance;
  }
}

void PairDistanceTable::sampleDistances(std::span<const std::size_t> numbers,
                                        std::span<double> matrix) const {
  const std::size_t k = numbers.size();
  // Visited by ascending stable number, each plot's distances to the lower
  // numbers are read from one row of the triangle in address order.
  order_.resize(k);
  for (std::size_t a = 0; a < k; ++a) order_[a] = a;
  std::sort(order_.begin(), order_.end(),
            [numbers](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
  for (std::size_t high = 0; high < k; ++high) {
    const std::size_t p = order_[high];
    const std::size_t number = numbers[p];
    const double* row = number < plot_count_ ? distances_.data() + number * (number - 1) / 2
                                             : nullptr;
    for (std::size_t low = 0; low < high; ++low) {
      const std::size_t q = order_[low];
      const double d = row != nullptr ? row[numbers[q]] : std::numeric_limits<double>::quiet_NaN();
      matrix[std::min(p, q) * k + std::max(p, q)] = d;
    }
  }
}

}  // namespace tavio
