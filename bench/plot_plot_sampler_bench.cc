// SPDX-License-Identifier: GPL-3.0-or-later
// What a Plot-Plot sample costs as the plot set grows: N plots at random on a
// 100,000 x 100,000 square (to 0.1 units, as the whole-run benchmark writes
// them), at most 50 per sample, duplicates allowed, OUTSIDE at d = 10 and
// 100 and INSIDE at d = 100 and 500. For each case the benchmark times
// Sampler::sample per call, and beside it the cost of visiting the plots
// within d of one plot (the coordinate index's answer to which plots an
// INSIDE take leaves, for random plots), and prints the mean sample size and
// the mean number of plots within d.
//
// An OUTSIDE sample should cost about the same at every N once the sample
// is full; an INSIDE sample a small multiple of the visit. Each time is the
// fastest of three rounds. The last lines
// compare the largest N with the smallest (OUTSIDE) and with the visit
// (INSIDE), each against a limit of 3.
//
//   bench/plot_plot_sampler_bench [N...]   (default 10000 100000 1000000)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/random.h"
#include "model/constraint.h"
#include "spatial/coordinate_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "sampling/sampler.h"

namespace tavio {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kExtent = 100000.0;
constexpr std::uint16_t kMaximum = 50;
constexpr double kSecondsPerCase = 0.3;
constexpr int kRounds = 3;

struct Case {
  SampleType side;
  double d;
};
constexpr Case kCases[] = {{OUTSIDE, 10}, {OUTSIDE, 100}, {INSIDE, 100}, {INSIDE, 500}};

struct World {
  RandomGenerator random;
  PlotSetList sets;
  const CoordinateList* coordinates = nullptr;
};

std::unique_ptr<World> makeWorld(std::size_t n) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> coordinate(0.0, kExtent);
  auto plots = std::make_unique<PlotList>();
  for (std::size_t i = 0; i < n; ++i) {
    const double x = std::round(coordinate(rng) * 10) / 10;
    const double y = std::round(coordinate(rng) * 10) / 10;
    plots->add(std::make_unique<Plot>(std::to_string(i + 1), x, y));
  }
  auto world = std::make_unique<World>();
  auto coordinates = std::make_unique<CoordinateList>(*plots);
  world->coordinates = coordinates.get();
  world->sets.add(std::make_unique<PlotSet>(std::move(plots), std::move(coordinates),
                                             PlotSetType::kPlotPlot, kPlotPlotPredictorSetName));
  return world;
}

struct Timing {
  double sample_us;
  double visit_us;
  double mean_sample;
  double mean_within;
};

// Repeats `step` until kSecondsPerCase have passed; the time per call in µs.
template <typename Step>
double microsecondsPerCall(Step&& step) {
  const auto start = Clock::now();
  std::size_t calls = 0;
  double elapsed = 0;
  do {
    for (int k = 0; k < 64; ++k) step();
    calls += 64;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSecondsPerCase);
  return elapsed * 1e6 / static_cast<double>(calls);
}

// One round of a case: the sample, then the visit, each timed for
// kSecondsPerCase.
Timing measureOnce(World& world, const Case& c) {
  Sampler sampler(SamplerOptions{kMaximum, 0, true, false}, world.random);
  const DistanceConstraint constraint("DISTANCE", c.d, 1.0, c.side);
  PlotSet& plot_set = *world.sets.getPlotSet(PlotSetType::kPlotPlot, PlotRole::kPredictor);
  PlotList& plots = *plot_set.getPlots();
  world.random.seed(1);
  double sampled = 0;
  double samples = 0;
  Timing timing{};
  timing.sample_us = microsecondsPerCall([&] {
    sampler.sample(constraint, plot_set);
    sampled += static_cast<double>(plots.countSelected());
    ++samples;
    sampler.clearSamples();
  });
  timing.mean_sample = sampled / samples;
  std::mt19937 rng(7);
  std::vector<std::uint32_t> within;
  double found = 0;
  double visits = 0;
  timing.visit_us = microsecondsPerCall([&] {
    within.clear();
    world.coordinates->appendKept(rng() % plots.size(), c.d, within);
    found += static_cast<double>(within.size());
    ++visits;
  });
  timing.mean_within = found / visits;
  return timing;
}

// The fastest of kRounds rounds for the sample and for the visit, so that
// a burst of load on a shared machine does not decide a ratio.
Timing measure(World& world, const Case& c) {
  Timing best = measureOnce(world, c);
  for (int round = 1; round < kRounds; ++round) {
    const Timing t = measureOnce(world, c);
    best.sample_us = std::min(best.sample_us, t.sample_us);
    best.visit_us = std::min(best.visit_us, t.visit_us);
  }
  return best;
}

}  // namespace
}  // namespace tavio

int main(int argc, char** argv) {
  using namespace tavio;
  Logging::set_level(LogLevel::kError);
  std::vector<std::size_t> sizes;
  for (int a = 1; a < argc; ++a) sizes.push_back(std::strtoul(argv[a], nullptr, 10));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  std::vector<std::vector<Timing>> timings;
  std::printf("%10s %-12s %12s %12s %12s %12s\n", "plots", "case", "sample us", "visit us",
              "mean sample", "within d");
  for (const std::size_t n : sizes) {
    auto world = makeWorld(n);
    timings.emplace_back();
    for (const Case& c : kCases) {
      const Timing t = measure(*world, c);
      timings.back().push_back(t);
      std::printf("%10zu %-7s %4.0f %12.3f %12.3f %12.2f %12.2f\n", n,
                  c.side == OUTSIDE ? "OUTSIDE" : "INSIDE", c.d, t.sample_us, t.visit_us,
                  t.mean_sample, t.mean_within);
    }
  }
  bool pass = true;
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const Case& c = kCases[k];
    const Timing& last = timings.back()[k];
    const double ratio = c.side == OUTSIDE ? last.sample_us / timings.front()[k].sample_us
                                           : last.sample_us / last.visit_us;
    const bool ok = ratio <= 3;
    pass = pass && ok;
    std::printf("%s d=%-4.0f at %zu plots: %s %.2f (limit 3) %s\n",
                c.side == OUTSIDE ? "OUTSIDE" : "INSIDE ", c.d, sizes.back(),
                c.side == OUTSIDE ? "sample / sample at smallest N" : "sample / visit within d",
                ratio, ok ? "PASS" : "FAIL");
  }
  return pass ? 0 : 1;
}
