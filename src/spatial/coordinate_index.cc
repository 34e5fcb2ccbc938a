// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/coordinate_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/tavio_exception.h"
#include "base/unset.h"
#include "model/distance.h"
#include "spatial/neighbour_exclusion.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "spatial/planar_inside_candidates.h"
#include "model/plot_selection.h"
#include "spatial/taken_plot_grid.h"

namespace tavio {

namespace {

// Average number of plots per grid cell the grid is laid out for.
constexpr double kPlotsPerCell = 2;
// Relative widening of a search square; rounding errors are below 1e-15.
constexpr double kRoundingMargin = 1e-9;

}  // namespace

CoordinateIndex::CoordinateIndex(const PlotList& plots) {
  std::vector<double> xs;
  std::vector<double> ys;
  collectCoordinates(plots, xs, ys);
  points_.reserve(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) points_.push_back({xs[i], ys[i]});
  if (size() > 0) layOutGrid(xs, ys);
  fileIntoCells();
}

// Square cells of about kPlotsPerCell plots; never thinner than the longer
// side split into that many parts, which bounds the cell count at three times
// their number plus one however elongated the area is. A spread too large
// for a double, or all plots in one spot, gives one cell.
void CoordinateIndex::layOutGrid(const std::vector<double>& xs, const std::vector<double>& ys) {
  const auto [min_x, max_x] = std::minmax_element(xs.begin(), xs.end());
  const auto [min_y, max_y] = std::minmax_element(ys.begin(), ys.end());
  min_x_ = *min_x;
  min_y_ = *min_y;
  magnitude_ = std::max({std::abs(*min_x), std::abs(*max_x), std::abs(*min_y), std::abs(*max_y)});
  const double width = *max_x - min_x_;
  const double height = *max_y - min_y_;
  const double cells = std::max(1.0, static_cast<double>(size()) / kPlotsPerCell);
  cell_size_ =
      std::max(std::sqrt(width / cells) * std::sqrt(height), std::max(width, height) / cells);
  if (cell_size_ > 0 && std::isfinite(cell_size_)) {
    columns_ = static_cast<std::size_t>(width / cell_size_) + 1;
    rows_ = static_cast<std::size_t>(height / cell_size_) + 1;
  } else {
    cell_size_ = 1;
  }
}

// Counting sort of the plots by cell.
void CoordinateIndex::fileIntoCells() {
  const std::size_t count = size();
  std::vector<std::uint32_t> cell_of(count);
  cell_start_.assign(columns_ * rows_ + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    cell_of[i] =
        static_cast<std::uint32_t>(cellRow(points_[i].y) * columns_ + cellColumn(points_[i].x));
    ++cell_start_[cell_of[i] + 1];
  }
  fullest_cell_ = *std::max_element(cell_start_.begin(), cell_start_.end());
  for (std::size_t c = 1; c < cell_start_.size(); ++c) cell_start_[c] += cell_start_[c - 1];
  cells_.resize(count);
  std::vector<std::uint32_t> next(cell_start_.begin(), cell_start_.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    cells_[next[cell_of[i]]++] = {points_[i].x, points_[i].y, static_cast<std::uint32_t>(i)};
  }
}

// Rounding is symmetric (a - b is exactly -(b - a), and squaring drops the
// sign), so the distance does not depend on which plot comes first.
double CoordinateIndex::distance(std::size_t i, std::size_t j) const {
  return planarDistance(points_[i].x, points_[i].y, points_[j].x, points_[j].y);
}

void CoordinateIndex::sampleDistances(std::span<const std::size_t> numbers,
                                      std::span<double> matrix) const {
  // The coordinates of the last sample each thread asked for, kept from
  // sample to sample.
  thread_local std::vector<double> sample_xs;
  thread_local std::vector<double> sample_ys;
  const std::size_t k = numbers.size();
  sample_xs.resize(k);
  sample_ys.resize(k);
  for (std::size_t a = 0; a < k; ++a) {
    sample_xs[a] = points_[numbers[a]].x;
    sample_ys[a] = points_[numbers[a]].y;
  }
  for (std::size_t a = 0; a < k; ++a) {
    double* row = matrix.data() + a * k;
    for (std::size_t b = a + 1; b < k; ++b) {
      row[b] = planarDistance(sample_xs[a], sample_ys[a], sample_xs[b], sample_ys[b]);
    }
  }
}

std::size_t CoordinateIndex::cellColumn(double x) const {
  return neighbour_exclusion::cellAt(x - min_x_, cell_size_, columns_);
}

std::size_t CoordinateIndex::cellRow(double y) const {
  return neighbour_exclusion::cellAt(y - min_y_, cell_size_, rows_);
}

double CoordinateIndex::reach(double d) const { return d + kRoundingMargin * (d + magnitude_); }

// A range of half-width `reach` spans at most 2 * reach / cell_size_ + 2
// columns and as many rows.
std::size_t CoordinateIndex::mostPlotsWithin(double reach) const {
  const double span = std::floor(2 * reach / cell_size_) + 2;
  const double columns = std::min(span, static_cast<double>(columns_));
  const double rows = std::min(span, static_cast<double>(rows_));
  const double plots = columns * rows * static_cast<double>(fullest_cell_);
  return plots < static_cast<double>(size()) ? static_cast<std::size_t>(plots) : size();
}

std::unique_ptr<TakenPlots> CoordinateIndex::makeTakenPlots(const PlotGroups& groups) const {
  return std::make_unique<TakenPlotGrid>(*this, groups);
}

// The cells covering the square of half-width reach(d) around the plot, so
// that no plot whose computed distance is exactly d is left out.
CoordinateIndex::CellRange CoordinateIndex::regionAround(std::size_t plot, double d) const {
  const double reach = this->reach(d);
  const Point& p = points_[plot];
  return {cellColumn(p.x - reach), cellColumn(p.x + reach), cellRow(p.y - reach),
          cellRow(p.y + reach)};
}

double CoordinateIndex::plotsIn(const CellRange& range) const {
  return static_cast<double>(range.cells()) * static_cast<double>(size()) /
         static_cast<double>(columns_ * rows_);
}

std::unique_ptr<InsideCandidates> CoordinateIndex::makeInsideCandidates(
    const PlotGroups& groups) const {
  return std::make_unique<PlanarInsideCandidates>(*this, groups);
}

template class CellNeighbourIndex<CoordinateIndex>;

}  // namespace tavio
