// SPDX-License-Identifier: GPL-3.0-or-later
// CoordinateIndex answers the distance exclusions of a plot list with planar
// coordinates without any pair list: the plots are filed in a uniform grid
// of about two plots per cell, and the distance of a pair is computed on
// demand exactly as Distance::calculateDistance computes it. An OUTSIDE
// exclusion visits only the cells within d of the taken plot; an INSIDE
// exclusion tests only the plots still selected. Memory is a few dozen bytes
// per plot, so 100,000 plots need a few megabytes.
#ifndef TAVIO_SPATIAL_COORDINATE_INDEX_H_
#define TAVIO_SPATIAL_COORDINATE_INDEX_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "spatial/cell_neighbour_index.h"
#include "model/distance.h"
#include "model/plot_groups.h"

namespace tavio {

class Plot;
class PlotList;
class PlotSelection;

class CoordinateIndex : public CellNeighbourIndex<CoordinateIndex> {
 public:
  // Files the plots by stable number. Throws the TavioException of
  // Distance::calculateDistance for missing coordinates when there are two
  // or more plots and one lacks a coordinate.
  explicit CoordinateIndex(const PlotList& plots);

  std::size_t size() const override { return points_.size(); }
  // The distance of plots i and j as calculateDistance gives it for the
  // entry (earlier plot, later plot).
  double distance(std::size_t i, std::size_t j) const override;
  // As the base, from a copy of the sample's coordinates, so that the loop
  // over its pairs runs without calls.
  void sampleDistances(std::span<const std::size_t> numbers,
                       std::span<double> matrix) const override;
  void prefetch(std::size_t plot) const override { __builtin_prefetch(points_.data() + plot); }
  std::unique_ptr<TakenPlots> makeTakenPlots(const PlotGroups& groups) const override;
  std::unique_ptr<InsideCandidates> makeInsideCandidates(const PlotGroups& groups) const override;

  struct Point {
    double x, y;
  };
  // The coordinates of the plot with a stable number.
  const Point& point(std::size_t plot) const { return points_[plot]; }
  // d widened by a margin far larger than any rounding in a distance or in
  // the cell arithmetic, so that a search square of this half-width holds
  // every plot whose computed distance is d or less.
  double reach(double d) const;
  // At least the number of plots in any search square of half-width
  // `reach`.
  std::size_t mostPlotsWithin(double reach) const;

  // The grid as the shared exclusion walk sees it (model/neighbour_exclusion.h).
  struct CellRange {
    std::size_t first_column, last_column, first_row, last_row;
    std::size_t cells() const {
      return (last_column - first_column + 1) * (last_row - first_row + 1);
    }
  };
  // The cells covering the square of half-width d around the plot.
  CellRange regionAround(std::size_t plot, double d) const;
  // The plots such a range is expected to hold.
  double plotsIn(const CellRange& range) const;
  // f(j, distance) for every plot j of the range; distance() is
  // distance(plot, j).
  template <typename F>
  void forEachCandidate(const CellRange& range, std::size_t plot, F&& f) const {
    const Point p = points_[plot];
    forEachFiled(range, [&](std::uint32_t j, double x, double y) {
      f(j, [&] { return planarDistance(p.x, p.y, x, y); });
    });
  }
  // f(j, x, y) for every plot j of the range and its coordinates.
  template <typename F>
  void forEachFiled(const CellRange& range, F&& f) const;
  // distance(i, j), which costs no more than any bound of it.
  double distanceAgainst(std::size_t i, std::size_t j, double) const {
    return distance(i, j);
  }

 private:
  void layOutGrid(const std::vector<double>& xs, const std::vector<double>& ys);
  void fileIntoCells();
  std::size_t cellColumn(double x) const;
  std::size_t cellRow(double y) const;

  // A plot as its cell files it: the cell scan reads one entry per plot and
  // no other array.
  struct CellEntry {
    double x, y;
    std::uint32_t plot;
  };

  // By stable number.
  std::vector<Point> points_;
  double min_x_ = 0;
  double min_y_ = 0;
  // Largest coordinate magnitude, the scale of the rounding errors.
  double magnitude_ = 0;
  double cell_size_ = 1;
  std::size_t columns_ = 1;
  std::size_t rows_ = 1;
  // Plots of cell (column, row) are cells_[cell_start_[c]..cell_start_[c+1])
  // with c = row * columns_ + column, in ascending stable number.
  std::vector<std::uint32_t> cell_start_;
  std::vector<CellEntry> cells_;
  // The most plots any cell holds.
  std::size_t fullest_cell_ = 0;
};

// The rows' runs of plots are looked up a few rows at a time before any is
// scanned, so that on a large set the cache misses of those look-ups, and
// then of the runs, overlap instead of following one another.
template <typename F>
void CoordinateIndex::forEachFiled(const CellRange& range, F&& f) const {
  constexpr std::size_t kRowsAtOnce = 8;
  for (std::size_t row = range.first_row; row <= range.last_row; row += kRowsAtOnce) {
    const std::size_t rows = std::min(kRowsAtOnce, range.last_row - row + 1);
    std::array<std::uint32_t, kRowsAtOnce> begin;
    std::array<std::uint32_t, kRowsAtOnce> end;
    for (std::size_t r = 0; r < rows; ++r) {
      const std::size_t first_cell = (row + r) * columns_ + range.first_column;
      begin[r] = cell_start_[first_cell];
      end[r] = cell_start_[first_cell + range.last_column - range.first_column + 1];
    }
    for (std::size_t r = 0; r < rows; ++r) __builtin_prefetch(cells_.data() + begin[r]);
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::uint32_t k = begin[r]; k < end[r]; ++k) {
        const CellEntry& entry = cells_[k];
        f(entry.plot, entry.x, entry.y);
      }
    }
  }
}

}  // namespace tavio

#endif  // TAVIO_SPATIAL_COORDINATE_INDEX_H_
