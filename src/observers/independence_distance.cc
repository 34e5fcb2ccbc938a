// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/independence_distance.h"

#include <cmath>

namespace tavio {

namespace {

// The level of each sample's test, and the normal quantile of the bound on
// the share of rejections.
constexpr double kLevel = 0.05;
constexpr double kQuantile = 1.96;

} // namespace

std::optional<double> MoranShare::share() const {
  if (tested <= 0)
    return std::nullopt;
  return static_cast<double>(significant) / tested;
}

bool MoranShare::independent() const {
  const std::optional<double> rejected = share();
  if (!rejected)
    return false;
  return *rejected <=
         kLevel + kQuantile * std::sqrt(kLevel * (1.0 - kLevel) / tested);
}

std::optional<double> independence_distance(std::span<const MoranShare> shares,
                                            SampleType sample_type) {
  // The distances of the tested constraints that fail bound the answer from
  // below: it must lie beyond the largest of them.
  std::optional<double> largest_failing;
  for (const MoranShare &share : shares) {
    if (share.sample_type != sample_type || share.tested <= 0 ||
        share.independent())
      continue;
    if (!largest_failing || share.distance > *largest_failing)
      largest_failing = share.distance;
  }
  std::optional<double> smallest;
  for (const MoranShare &share : shares) {
    if (share.sample_type != sample_type || share.tested <= 0)
      continue;
    if (largest_failing && share.distance <= *largest_failing)
      continue;
    if (!smallest || share.distance < *smallest)
      smallest = share.distance;
  }
  return smallest;
}

} // namespace tavio
