// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/distance_list_extras.h"

#include <algorithm>

#include "model/constraint.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"

namespace tavio {

namespace {

template <typename Less>
void sortEntries(DistanceList& list, int sort_state, Less less) {
  if (list.getSortState() == sort_state) return;
  const auto entries = list.entries();
  std::sort(entries.begin(), entries.end(), less);
  list.entriesRewritten(sort_state);
}

void excludeFlags(ExclusionSource& source, PlotList& plots, const Plot& taken, double d,
                  SampleType side) {
  const Plot* member = plots.findById(taken.getId());
  if (member == nullptr) return;
  PlotSelection selection = plots.getSelection();
  source.exclude(member->getIndex(), d, side, selection);
  plots.applySelection(selection);
}

}  // namespace

void sortAscending(DistanceList& list) {
  sortEntries(list, kSortedAscending,
              [](const DistancePair& a, const DistancePair& b) { return a.distance < b.distance; });
}

void sortDescending(DistanceList& list) {
  sortEntries(list, kSortedDescending,
              [](const DistancePair& a, const DistancePair& b) { return a.distance > b.distance; });
}

void calculateDistances(DistanceList& list) {
  const auto entries = list.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Distance distance = list.at(i);
    distance.calculateDistance();
    entries[i].distance = distance.getDistance();
  }
  list.entriesRewritten(list.getSortState());
}

std::size_t AllPairs::size() const {
  const std::size_t plots = plots_.size();
  return plots < 2 ? 0 : plots * (plots - 1) / 2;
}

Distance AllPairs::at(std::size_t position) const {
  std::size_t first = 0;
  for (std::size_t row = plots_.size() - 1; position >= row; --row) {
    position -= row;
    ++first;
  }
  const std::size_t second = first + 1 + position;
  return Distance(source_.distance(first, second), &plots_.byIndex(first),
                  &plots_.byIndex(second));
}

void excludeWithin(ExclusionSource& source, PlotList& plots, const Plot& taken, double d) {
  excludeFlags(source, plots, taken, d, OUTSIDE);
}

void excludeBeyond(ExclusionSource& source, PlotList& plots, const Plot& taken, double d) {
  excludeFlags(source, plots, taken, d, INSIDE);
}

}  // namespace tavio
