// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_groups.h"

#include <string_view>

#include "model/id_table.h"
#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

std::vector<const Plot*> plotsByIndex(const PlotList& plots) {
  std::vector<const Plot*> by_index;
  by_index.reserve(plots.size());
  for (std::size_t i = 0; i < plots.size(); ++i) by_index.push_back(&plots.byIndex(i));
  return by_index;
}

PlotGroups::PlotGroups(std::span<const Plot* const> plots) : group_of_(plots.size(), kNoGroup) {
  // Each group is filed under the number of its first plot, whose id it is.
  IdTable group_of_id;
  group_of_id.reserve(plots.size());
  const auto idOf = [&](std::uint32_t number) -> std::string_view {
    return plots[number]->getId();
  };
  std::vector<std::uint32_t> sizes;
  for (std::size_t i = 0; i < plots.size(); ++i) {
    if (plots[i] == nullptr) continue;
    const auto [group, added] = group_of_id.tryEmplace(
        plots[i]->getId(), static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(sizes.size()),
        idOf);
    if (added) sizes.push_back(0);
    group_of_[i] = group;
    ++sizes[group];
  }
  member_start_.assign(sizes.size() + 1, 0);
  for (std::size_t g = 0; g < sizes.size(); ++g) member_start_[g + 1] = member_start_[g] + sizes[g];
  members_.resize(member_start_.back());
  std::vector<std::uint32_t> next(member_start_.begin(), member_start_.end() - 1);
  for (std::size_t i = 0; i < group_of_.size(); ++i) {
    if (group_of_[i] != kNoGroup) members_[next[group_of_[i]]++] = static_cast<std::uint32_t>(i);
  }
}

}  // namespace tavio
