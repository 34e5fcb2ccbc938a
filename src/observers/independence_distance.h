// SPDX-License-Identifier: GPL-3.0-or-later
// The independence distance of a run: the smallest constraint distance from
// which on the samples' residuals no longer show spatial autocorrelation.
// At each distance the share of samples whose Moran test has p < 0.05 is
// compared with what independent residuals give: 0.05 plus 1.96 standard
// errors of a share of N samples, 0.05 + 1.96 sqrt(0.05 * 0.95 / N). The
// independence distance is the smallest distance at which the share, and
// the share at every larger distance of the same sample type, stays at or
// below that bound. So it reads off the distance that the MI-P05 column of
// the aggregated file shows, without a choice by eye.
#ifndef TAVIO_OBSERVERS_INDEPENDENCE_DISTANCE_H_
#define TAVIO_OBSERVERS_INDEPENDENCE_DISTANCE_H_

#include <optional>
#include <span>
#include <vector>

#include "model/sample_type.h"

namespace tavio {

// One constraint's Moran tests: its distance and sample type, the samples
// with a valid statistic and those of them with p < 0.05.
struct MoranShare {
  double distance = 0;
  SampleType sample_type = OUTSIDE;
  int tested = 0;
  int significant = 0;

  // significant / tested; nullopt without a tested sample.
  std::optional<double> share() const;
  // Whether the share is at most the bound for `tested` independent samples;
  // false without a tested sample.
  bool independent() const;
};

// A run's independence distance (nullopt when no distance qualifies) and
// the constraints' shares it was read from, in constraint order.
struct IndependenceResult {
  std::optional<double> distance;
  std::vector<MoranShare> shares;
};

// The independence distance among the constraints of `sample_type` in
// `shares` (in any order): the smallest distance d of a constraint with a
// tested sample such that every constraint of that type at d or beyond
// passes, leaving out constraints without a tested sample. nullopt when no
// distance qualifies.
std::optional<double> independence_distance(std::span<const MoranShare> shares,
                                            SampleType sample_type);

} // namespace tavio

#endif // TAVIO_OBSERVERS_INDEPENDENCE_DISTANCE_H_
