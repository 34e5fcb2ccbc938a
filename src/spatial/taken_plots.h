// SPDX-License-Identifier: GPL-3.0-or-later
// TakenPlots holds the plots one OUTSIDE trial of a lazy walk has taken,
// filed by place, and answers of each plot the walk visits whether a take
// rules it out. On a large set this spares the walk the look-ups of the
// plots near every take, which lie all over the set's arrays: the takes are
// few, and their filing stays in the cache. The answer is that of the
// source's exclude(take, d, OUTSIDE) on a selection of every plot.
//
// The walk still has to know when no selectable plot is left; for that it
// counts the plots the takes rule out, which bound() limits per take.
#ifndef TAVIO_SPATIAL_TAKEN_PLOTS_H_
#define TAVIO_SPATIAL_TAKEN_PLOTS_H_

#include <cstddef>

namespace tavio {

class TakenPlots {
 public:
  virtual ~TakenPlots() = default;

  // Forgets every take and starts a trial at d >= 0. Returns false when
  // the takes cannot be filed at this d; the walk then asks nothing more of
  // this trial.
  virtual bool start(double d) = 0;
  // Files the plot `taken`, a plot of the source, and its twins.
  virtual void add(std::size_t taken) = 0;
  // Whether a take filed since start() rules out `plot`.
  virtual bool rulesOut(std::size_t plot) const = 0;
  // At least the number of plots that one take rules out at the d of
  // start().
  virtual std::size_t bound() const = 0;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_TAKEN_PLOTS_H_
