// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/taken_plot_grid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "spatial/coordinate_index.h"
#include "model/distance.h"
#include "spatial/neighbour_exclusion.h"
#include "model/plot_groups.h"

namespace tavio {

TakenPlotGrid::TakenPlotGrid(const CoordinateIndex& index, const PlotGroups& groups)
    : index_(index), groups_(groups), heads_(kSmallTable, kEnd) {
  for (std::uint32_t g = 0; g < groups.count(); ++g) {
    largest_group_ = std::max(largest_group_, groups.members(g).size());
  }
}

// Cells of twice the reach: a take within the reach of a plot lies in the
// plot's cell or in the neighbour on the side of the plot's half, in each
// direction. The reach is at least 1e-9 of the largest coordinate, so cell
// numbers stay below 1e9 and the rounding of the scaling lies far inside
// the reach's margin.
bool TakenPlotGrid::start(double d) {
  d_ = d;
  reach_ = index_.reach(d);
  const double cell_size = 2 * reach_;
  // A reach lost to underflow (coordinates all within 1e-299 of 0) would
  // break that bound.
  if (!(cell_size >= DBL_MIN) || !std::isfinite(cell_size)) return false;
  cells_per_unit_ = 1 / cell_size;
  const std::size_t most = index_.mostPlotsWithin(reach_);
  bound_ = most > index_.size() / largest_group_ ? index_.size() : most * largest_group_;
  // A table grown by a trial with many takes would keep the next trials'
  // chains out of the cache.
  if (heads_.size() > kSmallTable && entries_.size() * 8 < heads_.size()) {
    heads_.assign(kSmallTable, kEnd);
  } else {
    std::fill(heads_.begin(), heads_.end(), kEnd);
  }
  entries_.clear();
  return true;
}

void TakenPlotGrid::add(std::size_t taken) {
  const neighbour_exclusion::TakenGroup group(groups_, taken);
  for (const std::uint32_t member : group.members()) file(member, group.twinGroup());
}

void TakenPlotGrid::file(std::uint32_t plot, std::uint32_t group) {
  const CoordinateIndex::Point& p = index_.point(plot);
  entries_.push_back({p.x, p.y, plot, group, kEnd});
  if (entries_.size() * 2 > heads_.size()) {
    heads_.assign(heads_.size() * 2, kEnd);
    for (std::uint32_t e = 0; e < entries_.size(); ++e) chain(e);
  } else {
    chain(static_cast<std::uint32_t>(entries_.size() - 1));
  }
}

void TakenPlotGrid::chain(std::uint32_t entry) {
  Entry& e = entries_[entry];
  std::uint32_t& head = heads_[chainOf(cellOf(e.x), cellOf(e.y))];
  e.next = head;
  head = entry;
}

// The cell number of a coordinate, rounded down; without a call to floor.
std::int64_t TakenPlotGrid::cellOf(double coordinate) const {
  const double scaled = coordinate * cells_per_unit_;
  const auto truncated = static_cast<std::int64_t>(scaled);
  return truncated - (scaled < static_cast<double>(truncated) ? 1 : 0);
}

std::size_t TakenPlotGrid::chainOf(std::int64_t column, std::int64_t row) const {
  const auto c = static_cast<std::uint64_t>(column);
  const auto r = static_cast<std::uint64_t>(row);
  const std::uint64_t h = c * 0x9e3779b97f4a7c15ULL ^ r * 0xc2b2ae3d27d4eb4fULL;
  return static_cast<std::size_t>(h ^ (h >> 31)) & (heads_.size() - 1);
}

bool TakenPlotGrid::anyRulesOut(std::uint32_t head, std::uint32_t plot, double x,
                                double y) const {
  for (std::uint32_t e = head; e != kEnd; e = entries_[e].next) {
    const Entry& entry = entries_[e];
    if (planarDistance(entry.x, entry.y, x, y) <= d_ &&
        neighbour_exclusion::partners(groups_, entry.group, entry.plot, plot)) {
      return true;
    }
  }
  return false;
}

bool TakenPlotGrid::rulesOut(std::size_t plot) const {
  const CoordinateIndex::Point& p = index_.point(plot);
  const std::int64_t column = cellOf(p.x);
  const std::int64_t row = cellOf(p.y);
  // The neighbour on the side of the plot's half of its cell.
  const std::int64_t other_column = cellOf(p.x + reach_) > column ? column + 1 : column - 1;
  const std::int64_t other_row = cellOf(p.y + reach_) > row ? row + 1 : row - 1;
  const auto number = static_cast<std::uint32_t>(plot);
  return anyRulesOut(heads_[chainOf(column, row)], number, p.x, p.y) ||
         anyRulesOut(heads_[chainOf(other_column, row)], number, p.x, p.y) ||
         anyRulesOut(heads_[chainOf(column, other_row)], number, p.x, p.y) ||
         anyRulesOut(heads_[chainOf(other_column, other_row)], number, p.x, p.y);
}

}  // namespace tavio
