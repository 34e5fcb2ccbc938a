// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/neighbour_index.h"

#include <algorithm>

#include "spatial/coordinate_index.h"
#include "model/distance.h"
#include "spatial/geodesic_index.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "base/tavio_exception.h"
#include "base/unset.h"

namespace tavio {

// Chooses the index for a coordinate kind, planar for anything but kLonLat, and holds the
// coordinate gathering and default distance matrix for indexes.
std::unique_ptr<NeighbourIndex> makeNeighbourIndex(const PlotList& plots, CoordinateKind kind) {
  if (kind == CoordinateKind::kLonLat) return std::make_unique<GeodesicIndex>(plots);
  return std::make_unique<CoordinateIndex>(plots);
}

// Appends, so positions match stable numbers only if both vectors arrive empty.
void collectCoordinates(const PlotList& plots, std::vector<double>& xs, std::vector<double>& ys) {
  const std::size_t count = plots.size();
  xs.reserve(count);
  ys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Plot& plot = plots.byIndex(i);
    // A lone plot has no pair to measure, so its unset coordinates are passed through.
    if (count >= 2 && (isUnset(plot.getX()) || isUnset(plot.getY()))) {
      throw TavioException(kMissingCoordinatesMessage);
    }
    xs.push_back(plot.getX());
    ys.push_back(plot.getY());
  }
}

void NeighbourIndex::sampleDistances(std::span<const std::size_t> numbers,
                                     std::span<double> matrix) const {
  const std::size_t k = numbers.size();
  for (std::size_t a = 0; a < k; ++a) {
    for (std::size_t b = a + 1; b < k; ++b) {
      // Row a starts at a * k: with k = 3, pair (1, 2) fills entry 5.
      matrix[a * k + b] =
          distance(std::min(numbers[a], numbers[b]), std::max(numbers[a], numbers[b]));
    }
  }
}

}  // namespace tavio
