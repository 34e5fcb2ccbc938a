// SPDX-License-Identifier: GPL-3.0-or-later
// What the model offers on distances beside the sampler's exclusions, for
// readers, checks and tests rather than for the run: sorting and computing a
// pair list's entries, the all-pairs view of a plot set whose distances come
// from coordinates, reports, the check that no two selected plots break a
// threshold, and the exclusion step applied to the plots' selected flags.
#ifndef TAVIO_TESTS_SUPPORT_DISTANCE_LIST_EXTRAS_H_
#define TAVIO_TESTS_SUPPORT_DISTANCE_LIST_EXTRAS_H_

#include <cstddef>
#include <iostream>
#include <ostream>

#include "model/distance.h"
#include "support/distance_list.h"
#include "model/exclusion_source.h"
#include "model/plot.h"
#include "model/sample_type.h"

namespace tavio {

class PlotList;

// Sort by ascending (descending) distance unless already in that order;
// equal distances end in an unspecified order.
void sortAscending(DistanceList& list);
void sortDescending(DistanceList& list);
// Distance::calculateDistance on every entry, in list order.
void calculateDistances(DistanceList& list);

// Every two plots of a list as the entries of a pair list, the earlier
// stable number first, in the order (0,1), (0,2), ... (1,2), ..., with the
// distances of `source`. Both must outlive the view.
class AllPairs {
 public:
  AllPairs(PlotList& plots, const ExclusionSource& source) : plots_(plots), source_(source) {}

  std::size_t size() const;
  // The entry at a position below size().
  Distance at(std::size_t position) const;

 private:
  PlotList& plots_;
  const ExclusionSource& source_;
};

// The report of every entry of a pair list or view, in its order.
template <typename Pairs>
void reportEntries(const Pairs& pairs, std::ostream& out) {
  for (std::size_t i = 0; i < pairs.size(); ++i) pairs.at(i).report(out);
}

// For every entry, in order, on the excluded side of d for `side` whose two
// plots are both selected, writes "Error at Distance: <d>" to stdout.
template <typename Pairs>
void checkSide(const Pairs& pairs, double d, SampleType side) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Distance entry = pairs.at(i);
    if (onExcludedSide(entry.getDistance(), d, side) && entry.getPlot1() != nullptr &&
        entry.getPlot2() != nullptr && entry.getPlot1()->isSelected() &&
        entry.getPlot2()->isSelected()) {
      std::cout << "Error at Distance: " << entry.getDistance();
    }
  }
}
template <typename Pairs>
void checkWithin(const Pairs& pairs, double d) {
  checkSide(pairs, d, OUTSIDE);
}
template <typename Pairs>
void checkBeyond(const Pairs& pairs, double d) {
  checkSide(pairs, d, INSIDE);
}

// The exclusion step on the selected flags of `plots`, the list whose stable
// numbers `source` knows: deselects what source.exclude deselects around the
// plot of `plots` that findById gives for the taken plot's id (OUTSIDE for
// excludeWithin, INSIDE for excludeBeyond); nothing when the id is unknown.
void excludeWithin(ExclusionSource& source, PlotList& plots, const Plot& taken, double d);
void excludeBeyond(ExclusionSource& source, PlotList& plots, const Plot& taken, double d);

}  // namespace tavio

#endif  // TAVIO_TESTS_SUPPORT_DISTANCE_LIST_EXTRAS_H_
