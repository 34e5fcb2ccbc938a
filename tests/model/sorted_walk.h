// SPDX-License-Identifier: GPL-3.0-or-later
// SortedWalk is the reference the fast exclusions are checked and timed
// against: one global list of every pair, sorted once ascending and once
// descending, walked from the start until the threshold is passed, with the
// partner rule of the distance list (for an entry (A, B) on the excluded side,
// B goes when the taken plot has A's id, else A when it has B's id). It is
// deliberately the plainest form of the walk; the differential tests and the
// exclusion benchmark share it.
#ifndef TAVIO_TESTS_MODEL_SORTED_WALK_H_
#define TAVIO_TESTS_MODEL_SORTED_WALK_H_

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/constraint.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "model/plot.h"
#include "model/plot_list.h"

namespace tavio {

class SortedWalk {
 public:
  // Copies the entries of a pair list (any order) over `plots`, whose flags
  // the walk clears.
  SortedWalk(const DistanceList& pairs, PlotList& plots) : plots_(plots) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const Distance entry = pairs.at(k);
      ascending_.push_back({entry.getPlot1(), entry.getPlot2(), entry.getDistance()});
    }
    descending_ = ascending_;
    std::sort(ascending_.begin(), ascending_.end(),
              [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    std::sort(descending_.begin(), descending_.end(),
              [](const Entry& a, const Entry& b) { return a.distance > b.distance; });
  }

  // Deselects the flags the walk deselects around `taken` for d: entries at
  // most d for OUTSIDE, at least d for INSIDE.
  void exclude(const Plot& taken, double d, SampleType sample_type) const {
    const bool outside = sample_type == OUTSIDE;
    for (const Entry& entry : outside ? ascending_ : descending_) {
      if (outside ? entry.distance > d : entry.distance < d) break;
      if (taken.equals(*entry.plot_1)) {
        plots_.deselect(entry.plot_2->getIndex());
      } else if (taken.equals(*entry.plot_2)) {
        plots_.deselect(entry.plot_1->getIndex());
      }
    }
  }

 private:
  struct Entry {
    Plot* plot_1;
    Plot* plot_2;
    double distance;
  };

  PlotList& plots_;
  std::vector<Entry> ascending_;
  std::vector<Entry> descending_;
};

}  // namespace tavio

#endif  // TAVIO_TESTS_MODEL_SORTED_WALK_H_
