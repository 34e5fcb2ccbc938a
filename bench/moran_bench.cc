// SPDX-License-Identifier: GPL-3.0-or-later
// Times Moran's I of one sample's residuals with its moments: the statistic
// alone, from the sample's dense distance matrix, at 30, 100 and 300 plots,
// for both weight kinds; and the whole step a run adds per sample, which
// also gathers the sample's distances from a plot set of 2,000 plots (a pair
// list, as from a matrix, and coordinates).
//
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTAVIO_BENCHMARKS=ON
//   cmake --build build-release --target moran_bench && build-release/bench/moran_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "run_control/moran_step.h"
#include "statistics/moran.h"

namespace tavio {
namespace {

// n plots scattered over a 10 km square, with a predictor and a response
// that follows it with noise.
struct Sample {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> distances;
};

Sample make_sample(std::size_t n) {
  std::mt19937 generator(42);
  std::uniform_real_distribution<double> uniform(0.0, 10000.0);
  std::vector<double> east(n), north(n);
  Sample sample;
  for (std::size_t i = 0; i < n; ++i) {
    east[i] = uniform(generator);
    north[i] = uniform(generator);
    sample.x.push_back(uniform(generator));
    sample.y.push_back(0.3 * sample.x.back() + uniform(generator));
  }
  sample.distances.resize(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      sample.distances[i * n + j] = std::hypot(east[i] - east[j], north[i] - north[j]);
    }
  }
  return sample;
}

void BM_MoranTest(benchmark::State& state) {
  const Sample sample = make_sample(static_cast<std::size_t>(state.range(0)));
  const auto weights = state.range(1) == 1 ? SpatialWeights::kInverseDistance
                                           : SpatialWeights::kInverseDistanceSquared;
  for (auto _ : state) {
    benchmark::DoNotOptimize(moran_test(sample.x, sample.y, sample.distances, weights).z);
  }
}
BENCHMARK(BM_MoranTest)->ArgsProduct({{30, 100, 300}, {1, 2}});

// A plot set of `count` plots over the same square with every k-th plot
// selected, its distances a pair list (`pairs`) or its coordinates.
PlotSet make_plot_set(std::size_t count, std::size_t every, bool pairs) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> uniform(0.0, 10000.0);
  auto plots = std::make_unique<PlotList>();
  for (std::size_t i = 0; i < count; ++i) {
    plots->add(std::make_unique<Plot>(std::to_string(i), uniform(generator), uniform(generator)));
    if (i % every == 0) plots->select(i);
  }
  std::unique_ptr<ExclusionSource> distances;
  if (pairs) {
    auto list = std::make_unique<DistanceList>();
    list->reserve(count * (count - 1) / 2);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = i + 1; j < count; ++j) {
        Distance pair(&plots->byIndex(i), &plots->byIndex(j));
        pair.calculateDistance();
        list->add(pair);
      }
    }
    distances = std::move(list);
  } else {
    distances = std::make_unique<CoordinateList>(*plots);
  }
  return PlotSet(std::move(plots), std::move(distances), PlotSetType::kPlotBuffer,
                 kPlotBufferSetName);
}

void BM_MoranStepOnAPlotSet(benchmark::State& state) {
  const auto sample_size = static_cast<std::size_t>(state.range(0));
  PlotSet set = make_plot_set(2000, 2000 / sample_size, state.range(1) == 1);
  const Sample sample = make_sample(sample_size);
  MoranStep step(SpatialWeights::kInverseDistance);
  step.compute(set, sample.x, sample.y);  // builds the pair list's table once
  for (auto _ : state) {
    step.compute(set, sample.x, sample.y);
    benchmark::DoNotOptimize(step.result()->z);
  }
}
// Second argument: 1 a pair list, 0 coordinates.
BENCHMARK(BM_MoranStepOnAPlotSet)->ArgsProduct({{30, 100}, {1, 0}});

}  // namespace
}  // namespace tavio

BENCHMARK_MAIN();
