// CoordinateIndex answers the distance exclusions of a plot list with known
// coordinates without any pair list: the plots are filed in a uniform grid
// of about two plots per cell, and the distance of a pair is computed on
// demand exactly as Distance::calculateDistance computes it. An OUTSIDE
// exclusion visits only the cells within d of the taken plot; an INSIDE
// exclusion tests only the plots still selected. Memory is a few dozen bytes
// per plot, so 100,000 plots need a few megabytes.
#ifndef TAVIO_MODEL_COORDINATE_INDEX_H_
#define TAVIO_MODEL_COORDINATE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/plot_groups.h"

namespace tavio {

class Plot;
class PlotList;
class PlotSelection;

class CoordinateIndex {
 public:
  // Files the plots by stable number. Throws the TavioException of
  // Distance::calculateDistance for missing coordinates when there are two
  // or more plots and one lacks a coordinate.
  explicit CoordinateIndex(const PlotList& plots);

  std::size_t size() const { return xs_.size(); }
  // The distance of plots i and j as calculateDistance gives it for the
  // entry (earlier plot, later plot).
  double distance(std::size_t i, std::size_t j) const;

  // Deselects what the walk of the full pair list (entries with the earlier
  // plot first) deselects around a taken plot of `group`: every plot of
  // another group whose distance to a member lies on the excluded side of d,
  // and every member that lies so from an earlier member.
  void exclude(const PlotGroups& groups, std::uint32_t group, double d, bool outside,
               PlotSelection& selection) const;
  // The same on the selected flags of the indexed plots, given by stable
  // number.
  void exclude(const PlotGroups& groups, std::uint32_t group, double d, bool outside,
               std::span<Plot* const> plots) const;

 private:
  struct CellRange {
    std::size_t first_column, last_column, first_row, last_row;
    std::size_t cells() const {
      return (last_column - first_column + 1) * (last_row - first_row + 1);
    }
  };

  void layOutGrid();
  void fileIntoCells();
  template <typename Target>
  void excludeIn(const PlotGroups& groups, std::uint32_t group, double d, bool outside,
                 Target& target) const;
  std::size_t cellColumn(double x) const;
  std::size_t cellRow(double y) const;
  CellRange rangeAround(std::size_t plot, double d) const;
  template <typename F>
  void forEachInRange(const CellRange& range, F&& f) const;

  std::vector<double> xs_;
  std::vector<double> ys_;
  double min_x_ = 0;
  double min_y_ = 0;
  // Largest coordinate magnitude, the scale of the rounding errors.
  double magnitude_ = 0;
  double cell_size_ = 1;
  std::size_t columns_ = 1;
  std::size_t rows_ = 1;
  // Plots of cell (column, row) are cell_plots_[cell_start_[c]..cell_start_[c+1])
  // with c = row * columns_ + column, in ascending stable number.
  std::vector<std::uint32_t> cell_start_;
  std::vector<std::uint32_t> cell_plots_;
  // The coordinates in the order of cell_plots_, so that a cell is scanned
  // without jumping around in memory.
  std::vector<double> cell_xs_;
  std::vector<double> cell_ys_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_COORDINATE_INDEX_H_
