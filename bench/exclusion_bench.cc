// SPDX-License-Identifier: GPL-3.0-or-later
// Times the exclusion steps of the sampler on 2,000 plots spread over a
// 1,000 x 1,000 square, at radii of 10% and 50% of the extent, against a
// straightforward walk of one global pair list sorted by distance that stops
// at the threshold. Prints the mean time per exclusion and the speed-up, and
// the same for whole sampling trials (select all, walk the plots in a random
// order, exclude around every plot still selected).
//
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTAVIO_BENCHMARKS=ON
//   cmake --build build-release --target exclusion_bench && build-release/bench/exclusion_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/constraint.h"
#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "support/distance_list_extras.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"
// The reference walk the differential tests check the fast paths against.
#include "../tests/model/sorted_walk.h"

namespace tavio {
namespace {

constexpr std::size_t kPlots = 2000;
constexpr double kExtent = 1000;

// Mean nanoseconds per call of `step(i)` over i = 0, 1, ..., running for at
// least `budget` seconds after one warm-up call. Calls are timed in batches
// so that reading the clock does not count for the fast ones.
double nanosecondsPerCall(const std::function<void(std::size_t)>& step, double budget) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
  };
  const auto warm_up = Clock::now();
  step(0);
  const double first = seconds(warm_up);
  const auto batch = static_cast<std::size_t>(std::clamp(1e-4 / std::max(first, 1e-9), 1.0, 4096.0));
  std::size_t calls = 0;
  const auto start = Clock::now();
  while (seconds(start) < budget) {
    for (std::size_t k = 0; k < batch; ++k) step(calls++);
  }
  return seconds(start) * 1e9 / static_cast<double>(calls);
}

std::string plotId(std::size_t number) {
  std::string id = "P";
  id += std::to_string(number);
  return id;
}

// One trial the way the sampler runs it, on a fixed shuffled order.
template <typename Exclude, typename IsSelected>
void trial(const std::vector<std::size_t>& order, Exclude exclude, IsSelected is_selected) {
  for (std::size_t taken : order) {
    if (is_selected(taken)) exclude(taken);
  }
}

void runTrials(PlotList& plots, DistanceList& pairs, CoordinateList& coordinates,
               const SortedWalk& walk) {
  std::vector<std::size_t> order(kPlots);
  for (std::size_t i = 0; i < kPlots; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::printf("\nus per whole trial (speed-up over the sorted walk)\n");
  for (double radius : {0.1 * kExtent, 0.5 * kExtent}) {
    for (SampleType sample_type : {OUTSIDE, INSIDE}) {
      const bool outside = sample_type == OUTSIDE;
      auto flagged = [&plots](std::size_t i) { return plots.byIndex(i).isSelected(); };
      const double reference = nanosecondsPerCall(
          [&](std::size_t) {
            plots.selectAll();
            trial(order, [&](std::size_t i) { walk.exclude(plots.byIndex(i), radius, sample_type); }, flagged);
          },
          1.0);
      auto fast = [&](ExclusionSource& list) {
        PlotSelection selection(kPlots);
        return nanosecondsPerCall(
            [&](std::size_t) {
              selection.selectAll();
              trial(order, [&](std::size_t i) { list.exclude(i, radius, sample_type, selection); },
                    [&selection](std::size_t i) { return selection.isSelected(i); });
            },
            0.5);
      };
      const double rows = fast(pairs);
      const double grid = fast(coordinates);
      std::printf("%s radius %4.0f: sorted walk %10.1f | pair rows %7.2f (%7.0fx) | coordinate grid %7.2f (%6.0fx)\n",
                  outside ? "OUTSIDE" : "INSIDE ", radius, reference / 1e3, rows / 1e3,
                  reference / rows, grid / 1e3, reference / grid);
    }
  }
}

void run() {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> coordinate(0, kExtent);
  PlotList plots;
  for (std::size_t i = 0; i < kPlots; ++i) {
    plots.add(std::make_unique<Plot>(plotId(i), coordinate(random), coordinate(random)));
  }
  DistanceList pairs;
  for (std::size_t k = 0; k < kPlots; ++k) {
    for (std::size_t j = k + 1; j < kPlots; ++j) pairs.add(Distance(&plots.byIndex(k), &plots.byIndex(j)));
  }
  calculateDistances(pairs);
  const auto coordinates = std::make_unique<CoordinateList>(plots);
  const SortedWalk walk(pairs, plots);

  PlotSelection full(kPlots);
  full.selectAll();
  std::printf("%zu plots, %zu pairs; ns per exclusion (speed-up over the sorted walk)\n", kPlots,
              pairs.size());
  for (double radius : {0.1 * kExtent, 0.5 * kExtent}) {
    for (SampleType sample_type : {OUTSIDE, INSIDE}) {
      const bool outside = sample_type == OUTSIDE;
      auto taken = [&plots](std::size_t i) -> const Plot& { return plots.byIndex(i * 7919 % kPlots); };
      const double reference = nanosecondsPerCall(
          [&](std::size_t i) { walk.exclude(taken(i), radius, sample_type); }, 1.0);
      PlotSelection selection = full;
      // Bit rows cost the same whatever is still selected, so the selection
      // is not restored between calls; the coordinate grid is timed on a
      // full selection (restoring it is included).
      const double rows = nanosecondsPerCall(
          [&](std::size_t i) { pairs.exclude(taken(i).getIndex(), radius, sample_type, selection); },
          0.5);
      const double row_flags = nanosecondsPerCall(
          [&](std::size_t i) {
            if (outside) {
              excludeWithin(pairs, plots, taken(i), radius);
            } else {
              excludeBeyond(pairs, plots, taken(i), radius);
            }
          },
          0.5);
      const double grid = nanosecondsPerCall(
          [&](std::size_t i) {
            selection = full;
            coordinates->exclude(taken(i).getIndex(), radius, sample_type, selection);
          },
          0.5);
      std::printf(
          "%s radius %4.0f: sorted walk %10.0f | pair rows %7.1f (%7.0fx) | pair rows on flags "
          "%8.1f (%6.0fx) | coordinate grid, full selection %8.1f (%5.0fx)\n",
          outside ? "excludeWithin (OUTSIDE)" : "excludeBeyond (INSIDE) ", radius, reference, rows,
          reference / rows, row_flags, reference / row_flags, grid, reference / grid);
    }
  }
  runTrials(plots, pairs, *coordinates, walk);
}

}  // namespace
}  // namespace tavio

int main() { tavio::run(); }
