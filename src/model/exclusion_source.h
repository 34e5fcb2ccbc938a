// SPDX-License-Identifier: GPL-3.0-or-later
// ExclusionSource is what the sampler asks when it takes a plot: which of the
// plots still selectable the taken plot rules out under a distance, and how
// far two plots lie apart. The distance matrix's index and the index over the
// plots' coordinates both answer it, each in its own way, with
// the effect of one rule: when a plot is taken, every plot within (OUTSIDE)
// or beyond (INSIDE) the distance of it is deselected, both thresholds
// inclusive, and plots with the same id count as the same plot.
#ifndef TAVIO_MODEL_EXCLUSION_SOURCE_H_
#define TAVIO_MODEL_EXCLUSION_SOURCE_H_

#include <cstddef>
#include <memory>
#include <span>

#include "model/sample_type.h"

namespace tavio {

class NeighbourQueries;
class PairExclusionIndex;
class PlotSelection;

class ExclusionSource {
 public:
  virtual ~ExclusionSource() = default;

  // Deselects in `selection` (over stable plot numbers) every plot that the
  // plot with stable number `taken_index` rules out for distance `d` on
  // `side`. A number the source knows nothing of rules out nothing.
  virtual void exclude(std::size_t taken_index, double d, SampleType side,
                       PlotSelection& selection) = 0;

  // The distance between the distinct plots with stable numbers `first` and
  // `second`, the same whichever comes first; NaN when the source holds
  // none.
  virtual double distance(std::size_t first, std::size_t second) const = 0;

  // The distances among the plots with stable numbers `numbers` (k of them,
  // distinct): entry (a, b), a < b, of the k×k row-order `matrix` gets
  // distance(numbers[a], numbers[b]); the other entries stay as they are.
  // A source that can answer a whole sample faster overrides it.
  virtual void sampleDistances(std::span<const std::size_t> numbers,
                               std::span<double> matrix) const {
    const std::size_t k = numbers.size();
    for (std::size_t a = 0; a < k; ++a) {
      for (std::size_t b = a + 1; b < k; ++b) matrix[a * k + b] = distance(numbers[a], numbers[b]);
    }
  }

  // The source's answers to the questions of a lazy walk, when it can give
  // them from the plots near a taken plot; nullptr otherwise.
  virtual const NeighbourQueries* neighbourQueries() const { return nullptr; }

  // A source of the same distances for the walks of another thread: it
  // shares what this one holds read-only and has working storage of its
  // own, so that both can be used at once; it must not outlive this one.
  // Its preparations for a threshold use up to `threads` threads. nullptr
  // when the source cannot be shared, so that only one thread samples it.
  virtual std::unique_ptr<ExclusionSource> makeWorkerView(std::size_t /*threads*/) const {
    return nullptr;
  }

  // The bit rows that exclude() applies for `d` on `side`, when the source
  // keeps its exclusions so, for a walk that applies them itself; nullptr
  // otherwise. Valid until the source is asked for another d or side.
  virtual const PairExclusionIndex* exclusionRows(double /*d*/, SampleType /*side*/) {
    return nullptr;
  }
};

// True when a pair at `distance` lies on the excluded side of threshold d:
// within d for OUTSIDE samples, beyond d for INSIDE; both inclusive.
inline bool onExcludedSide(double distance, double d, SampleType side) {
  return side == OUTSIDE ? distance <= d : distance >= d;
}

}  // namespace tavio

#endif  // TAVIO_MODEL_EXCLUSION_SOURCE_H_
