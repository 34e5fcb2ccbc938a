// SPDX-License-Identifier: GPL-3.0-or-later
// Times INSIDE trials on one layout in planar and in longitude/latitude
// coordinates: 250 plots spread evenly over a disc of diameter just below d
// (50 km, around 10 E 50 N), so that every plot lies within d of every
// other, every trial takes them all, and many pairs lie near d, where a
// chord bound cannot decide and the geodesic must. The planar layout is the
// same disc projected to metres. Each trial runs as the sampler's lazy walk
// runs it: the candidates of a random first take, then takes by random rank
// until none is left. Prints the time per trial and per pair test (a
// candidate judged against a take) of both kinds and their ratio, which
// should stay at most 3.
//
//   cmake --build build-rel --target lonlat_inside_bench && build-rel/bench/lonlat_inside_bench
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "base/random.h"
#include "model/coordinate_kind.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "spatial/coordinate_list.h"

namespace tavio {
namespace {

constexpr std::size_t kPlots = 250;
constexpr double kD = 50000;
constexpr double kEarthRadius = 6371000;
constexpr double kCentreLon = 10;
constexpr double kCentreLat = 50;
constexpr double kDegree = std::numbers::pi / 180;

// Adds the plots of the disc, as longitude and latitude or as planar metres.
void addDiscPlots(CoordinateKind kind, PlotList& plots) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (std::size_t i = 0; i < kPlots; ++i) {
    const double r = 0.499 * kD * std::sqrt(unit(rng));
    const double angle = 2 * std::numbers::pi * unit(rng);
    const double east = r * std::cos(angle);
    const double north = r * std::sin(angle);
    double x = east;
    double y = north;
    if (kind == CoordinateKind::kLonLat) {
      y = kCentreLat + north / kEarthRadius / kDegree;
      x = kCentreLon + east / (kEarthRadius * std::cos(kCentreLat * kDegree)) / kDegree;
    }
    plots.add(std::make_unique<Plot>("P" + std::to_string(i), x, y));
  }
}

struct Timing {
  double seconds_per_trial;
  double nanoseconds_per_pair;
};

// Runs trials for at least `budget` seconds.
Timing timeTrials(CoordinateKind kind, double budget) {
  PlotList plots;
  addDiscPlots(kind, plots);
  const CoordinateList list(plots, kind);
  InsideCandidates& candidates = *list.insideCandidates();
  RandomGenerator random(7);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  double elapsed = 0;
  std::size_t trials = 0;
  std::size_t pairs = 0;
  while (elapsed < budget) {
    for (int k = 0; k < 20; ++k, ++trials) {
      candidates.start(random.index(kPlots), kD);
      pairs += kPlots;  // the first take's tests
      while (candidates.size() > 0) {
        pairs += candidates.size() - 1;
        candidates.take(random.index(candidates.size()));
      }
    }
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return {elapsed / static_cast<double>(trials), elapsed * 1e9 / static_cast<double>(pairs)};
}

void run() {
  const Timing planar = timeTrials(CoordinateKind::kPlanar, 1.0);
  const Timing lonlat = timeTrials(CoordinateKind::kLonLat, 1.0);
  std::printf("%zu plots within d = %.0f m, INSIDE trials taking them all\n", kPlots, kD);
  std::printf("planar: %8.1f us per trial, %6.2f ns per pair test\n",
              planar.seconds_per_trial * 1e6, planar.nanoseconds_per_pair);
  std::printf("lonlat: %8.1f us per trial, %6.2f ns per pair test\n",
              lonlat.seconds_per_trial * 1e6, lonlat.nanoseconds_per_pair);
  std::printf("lonlat/planar=%.2f\n", lonlat.seconds_per_trial / planar.seconds_per_trial);
}

}  // namespace
}  // namespace tavio

int main() { tavio::run(); }
