// SPDX-License-Identifier: GPL-3.0-or-later
// TakenPlotGrid is the TakenPlots of planar coordinates: a trial's takes,
// each with its twins, hashed by square cells of twice the search reach, so
// that the takes that may rule out a plot lie in the 2 x 2 cells around the
// plot's quarter of its cell. A trial files tens of takes, so the table is a
// few cache lines; the distance test is the index's, as its exclusions make
// it.
#ifndef TAVIO_SPATIAL_TAKEN_PLOT_GRID_H_
#define TAVIO_SPATIAL_TAKEN_PLOT_GRID_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "spatial/taken_plots.h"

namespace tavio {

class CoordinateIndex;
class PlotGroups;

class TakenPlotGrid final : public TakenPlots {
 public:
  // The takes of plots of `index`, grouped by `groups`; both must outlive
  // the grid.
  TakenPlotGrid(const CoordinateIndex& index, const PlotGroups& groups);

  bool start(double d) override;
  void add(std::size_t taken) override;
  bool rulesOut(std::size_t plot) const override;
  std::size_t bound() const override { return bound_; }

 private:
  static constexpr std::uint32_t kEnd = UINT32_MAX;
  static constexpr std::size_t kSmallTable = 64;  // a power of two

  // A filed plot: a take or one of its twins. `group` is the take's
  // TakenGroup::twinGroup.
  struct Entry {
    double x, y;
    std::uint32_t plot;
    std::uint32_t group;
    std::uint32_t next;  // the next entry of the same chain, or kEnd
  };

  void file(std::uint32_t plot, std::uint32_t group);
  void chain(std::uint32_t entry);
  std::int64_t cellOf(double coordinate) const;
  std::size_t chainOf(std::int64_t column, std::int64_t row) const;
  bool anyRulesOut(std::uint32_t head, std::uint32_t plot, double x, double y) const;

  const CoordinateIndex& index_;
  const PlotGroups& groups_;
  std::size_t largest_group_ = 1;
  double d_ = 0;
  double reach_ = 0;
  double cells_per_unit_ = 1;
  std::size_t bound_ = 0;
  std::vector<Entry> entries_;
  // The first entry of each chain; a cell's chain is chosen by its hash.
  std::vector<std::uint32_t> heads_;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_TAKEN_PLOT_GRID_H_
