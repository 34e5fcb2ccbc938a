// SPDX-License-Identifier: GPL-3.0-or-later
// PlotGroups numbers the distinct plot ids among plots known by their stable
// numbers. The distance exclusions treat plots with the same id as the same
// plot, so what one taken plot excludes depends only on its id's group.
#ifndef TAVIO_MODEL_PLOT_GROUPS_H_
#define TAVIO_MODEL_PLOT_GROUPS_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace tavio {

class Plot;
class PlotList;

// The plots of `plots` by stable number, as PlotGroups takes them.
std::vector<const Plot*> plotsByIndex(const PlotList& plots);

class PlotGroups {
 public:
  static constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();

  // `plots[i]` is the plot with stable number i, or nullptr for a number that
  // names no known plot.
  explicit PlotGroups(std::span<const Plot* const> plots);

  // Number of groups; groups are numbered 0..count()-1.
  std::size_t count() const { return member_start_.size() - 1; }
  // The group of a stable number, kNoGroup for an unknown one.
  std::uint32_t groupOf(std::size_t index) const {
    return index < group_of_.size() ? group_of_[index] : kNoGroup;
  }
  // Whether every stable number is a known plot of its own group (no id
  // repeats).
  bool allDistinct() const { return count() == group_of_.size(); }
  // The stable numbers of a group, ascending.
  std::span<const std::uint32_t> members(std::uint32_t group) const {
    return std::span(members_).subspan(member_start_[group],
                                       member_start_[group + 1] - member_start_[group]);
  }

 private:
  std::vector<std::uint32_t> group_of_;
  std::vector<std::uint32_t> member_start_;
  std::vector<std::uint32_t> members_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_GROUPS_H_
