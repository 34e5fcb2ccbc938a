// SPDX-License-Identifier: GPL-3.0-or-later
// Times the per-iteration statistics of a run: the straight-line regression
// with its ANOVA, and the functional-stability test up to order 5, on samples
// of 100, 1,000 and 10,000 plots. The log lines every call writes are part of
// the cost, as in a run (the log goes to tavio23.log in the working
// directory).
//
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTAVIO_BENCHMARKS=ON
//   cmake --build build-release --target statistics_bench && build-release/bench/statistics_bench
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "statistics/statistics.h"

namespace tavio {
namespace {

struct Sample {
  std::vector<double> x;
  std::vector<double> y;
};

Sample make_sample(std::size_t n) {
  std::mt19937 generator(42);
  std::uniform_real_distribution<double> uniform(0.0, 100.0);
  Sample sample;
  for (std::size_t i = 0; i < n; ++i) {
    sample.x.push_back(uniform(generator));
    sample.y.push_back(0.3 * sample.x.back() + uniform(generator));
  }
  return sample;
}

void BM_RegressionAndAnova(benchmark::State& state) {
  const Statistics statistics;
  const Sample sample = make_sample(static_cast<std::size_t>(state.range(0)));
  const int n = static_cast<int>(sample.x.size());
  for (auto _ : state) {
    const auto fit = statistics.regression(sample.x.data(), sample.y.data(), n, 1);
    const auto analysis = statistics.anova(fit->getY(), fit->getFitted(), fit->getN(),
                                           static_cast<float>(fit->get_m(1)));
    benchmark::DoNotOptimize(analysis->getF());
  }
}
BENCHMARK(BM_RegressionAndAnova)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FunctionalStabilityToOrder5(benchmark::State& state) {
  const Statistics statistics;
  const Sample sample = make_sample(static_cast<std::size_t>(state.range(0)));
  const int n = static_cast<int>(sample.x.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        statistics.functional_stability_test(sample.x.data(), sample.y.data(), n, 5));
  }
}
BENCHMARK(BM_FunctionalStabilityToOrder5)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace tavio

BENCHMARK_MAIN();
