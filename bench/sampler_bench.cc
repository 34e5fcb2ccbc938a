// SPDX-License-Identifier: GPL-3.0-or-later
// Time per sampling iteration of the Sampler against a plain implementation
// of the same algorithm (one global pair list sorted by distance and walked
// for every exclusion, comparing ids; a full shuffle of the plot list per
// trial; duplicate and unique checks by scanning the whole history).
//
// 2,000 plots at random coordinates in a 1000 x 1000 square, distances in a
// pair list (as read from a distance matrix), at most 30 plots per sample:
// OUTSIDE at 10% and INSIDE at 50% of the extent, duplicates not allowed,
// then unique mode (the history cleared every 20 iterations, as a run with
// constraints of 20 iterations does, so that the plots suffice). The
// Sampler is timed with its DEBUG lines written to tavio23.log and with the
// log closed, which shows the fixed cost of the two lines per call.
//
// Build Release with -DTAVIO_BENCHMARKS=ON; run bench/sampler_bench [plots]
// [sampler-only], the latter skipping the plain implementation (0 in its
// columns), for profiling.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/random.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/distance.h"
#include "model/distance_triangle.h"
#include "model/matrix_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "sampling/sampler.h"

namespace tavio {
namespace {

constexpr double kExtent = 1000.0;
constexpr std::uint16_t kMaximum = 30;
constexpr int kRetrials = 1000;
constexpr int kUniqueCycle = 20;

struct Point {
  double x;
  double y;
};

double distanceOf(const Point& a, const Point& b) { return planarDistance(a.x, a.y, b.x, b.y); }

std::string plotId(std::size_t number) {
  std::string id("P");
  id += std::to_string(number);
  return id;
}

std::vector<Point> randomPoints(std::size_t count) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> coordinate(0.0, kExtent);
  std::vector<Point> points(count);
  for (Point& point : points) point = {coordinate(rng), coordinate(rng)};
  return points;
}

// The plots as the Sampler sees them: a "Plot_Buffer" set whose distances
// are held as a distance matrix gives them, one dense triangle.
struct World {
  RandomGenerator random;
  PlotSetList sets;
};

std::unique_ptr<World> makeWorld(const std::vector<Point>& points) {
  auto world = std::make_unique<World>();
  auto plots = std::make_unique<PlotList>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    plots->add(std::make_unique<Plot>(plotId(i)));
  }
  DistanceTriangle triangle(points.size());
  for (std::size_t a = 0; a + 1 < points.size(); ++a) {
    for (std::size_t b = a + 1; b < points.size(); ++b) {
      triangle.row(a)[b - a - 1] = distanceOf(points[a], points[b]);
    }
  }
  auto distances = std::make_unique<MatrixList>(*plots, std::move(triangle));
  world->sets.add(std::make_unique<PlotSet>(std::move(plots), std::move(distances),
                                             PlotSetType::kPlotBuffer, kPlotBufferSetName));
  return world;
}

// The documented algorithm, written plainly.
class PlainSampler {
 public:
  PlainSampler(const std::vector<Point>& points, bool unique_enforce, RandomGenerator& random)
      : random_(random), unique_enforce_(unique_enforce) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      plots_.push_back(std::make_unique<PlainPlot>(PlainPlot{plotId(i), false, i}));
      order_.push_back(plots_.back().get());
    }
    for (std::size_t a = 0; a < points.size(); ++a) {
      for (std::size_t b = a + 1; b < points.size(); ++b) {
        pairs_.push_back({distanceOf(points[a], points[b]), plots_[a].get(), plots_[b].get()});
      }
    }
  }

  void clearSamples() { history_.clear(); }

  // One call; false when it aborts.
  bool sample(double d, SampleType sample_type) {
    history_.emplace_back();
    std::vector<PlainPlot*>& current = history_.back();
    for (int trial = 1;; ++trial) {
      current.clear();
      int count = 0;
      for (PlainPlot* plot : order_) plot->selected = true;
      for (std::size_t i = order_.size(); i > 1; --i) {
        std::swap(order_[i - 1],
                  order_[static_cast<std::size_t>(random_.below(static_cast<int>(i)))]);
      }
      for (std::size_t i = 0; i < order_.size(); ++i) {
        PlainPlot* plot = order_[i];
        if (plot->selected) {
          if (count < kMaximum) {
            exclude(*plot, d, sample_type);
            current.push_back(plot);
            ++count;
          } else {
            plot->selected = false;
          }
        }
        if (unique_enforce_) {
          if (!current.empty() && usedEarlier(*current.back())) {
            current.pop_back();
            plot->selected = false;
            --count;
          }
          if (i + 1 == order_.size() && count < kMaximum - 1) return false;
        }
      }
      if (unique_enforce_) return true;
      if (trial > kRetrials) return false;
      std::sort(current.begin(), current.end(),
                [](const PlainPlot* a, const PlainPlot* b) { return a->index < b->index; });
      if (std::find(history_.begin(), history_.end() - 1, current) == history_.end() - 1) {
        return true;
      }
    }
  }

 private:
  struct PlainPlot {
    std::string id;
    bool selected;
    std::size_t index;
  };
  struct PlainPair {
    double distance;
    PlainPlot* first;
    PlainPlot* second;
  };

  void exclude(const PlainPlot& plot, double d, SampleType sample_type) {
    const bool outside = sample_type == OUTSIDE;
    const int wanted = outside ? 1 : 2;
    if (sort_state_ != wanted) {
      std::sort(pairs_.begin(), pairs_.end(), [outside](const PlainPair& a, const PlainPair& b) {
        return outside ? a.distance < b.distance : a.distance > b.distance;
      });
      sort_state_ = wanted;
    }
    for (const PlainPair& pair : pairs_) {
      if (outside ? pair.distance > d : pair.distance < d) break;
      if (plot.id == pair.first->id) {
        pair.second->selected = false;
      } else if (plot.id == pair.second->id) {
        pair.first->selected = false;
      }
    }
  }

  bool usedEarlier(const PlainPlot& plot) const {
    for (std::size_t k = 0; k + 1 < history_.size(); ++k) {
      for (const PlainPlot* other : history_[k]) {
        if (other->id == plot.id) return true;
      }
    }
    return false;
  }

  RandomGenerator& random_;
  bool unique_enforce_;
  std::vector<std::unique_ptr<PlainPlot>> plots_;
  std::vector<PlainPlot*> order_;
  std::vector<PlainPair> pairs_;
  int sort_state_ = 0;
  std::vector<std::vector<PlainPlot*>> history_;
};

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start, int iterations) {
  const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
  return elapsed.count() / iterations;
}

// Microseconds per call; the history is cleared every `cycle` calls. One
// call ahead of the clock brings the exclusion rows for d into being, which
// a run does once per constraint.
// The best of five rounds, as the machine may be shared.
double timeSampler(World& world, bool unique_enforce, double d, SampleType sample_type,
                   int iterations, int cycle) {
  Sampler sampler(SamplerOptions{kMaximum, kRetrials, false, unique_enforce}, world.random);
  const DistanceConstraint constraint("DISTANCE", d, 1.0, sample_type);
  PlotSet& plot_set = *world.sets.getPlotSet(kPlotBufferSetName);
  world.random.seed(1);
  sampler.sample(constraint, plot_set);
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < iterations; ++i) {
      if (i % cycle == 0) sampler.clearSamples();
      sampler.sample(constraint, plot_set);
    }
    best = std::min(best, microsecondsSince(start, iterations));
  }
  return best;
}

double timePlain(PlainSampler& plain, RandomGenerator& random, double d, SampleType sample_type,
                 int iterations, int cycle) {
  random.seed(1);
  plain.sample(d, sample_type);
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < iterations; ++i) {
    if (i % cycle == 0) plain.clearSamples();
    if (!plain.sample(d, sample_type)) std::printf("  (plain sampler aborted)\n");
  }
  return microsecondsSince(start, iterations);
}

struct Case {
  const char* name;
  double d;
  SampleType sample_type;
  bool unique_enforce;
  int plain_iterations;
};

}  // namespace
}  // namespace tavio

int main(int argc, char** argv) {
  using namespace tavio;
  const std::size_t plots = argc > 1 ? static_cast<std::size_t>(std::atol(argv[1])) : 2000;
  const bool sampler_only = argc > 2 && std::string(argv[2]) == "sampler-only";
  constexpr int kIterations = 1000;
  const std::vector<Point> points = randomPoints(plots);
  const auto world = makeWorld(points);
  FileLogSink log_file(std::string(Logging::kDefaultLogFile), &std::cout);
  Logger logger(&log_file);
  const Logger::Scope logging(logger);
  const Case cases[] = {
      {"OUTSIDE 10%, duplicates checked", 0.1 * kExtent, OUTSIDE, false, 100},
      {"INSIDE 50%, duplicates checked", 0.5 * kExtent, INSIDE, false, 10},
      {"OUTSIDE 10%, unique", 0.1 * kExtent, OUTSIDE, true, 100},
      {"INSIDE 50%, unique", 0.5 * kExtent, INSIDE, true, 10},
  };
  std::printf("%zu plots, maximum %u, %d iterations (plain: fewer, per-iteration time)\n", plots,
              kMaximum, kIterations);
  std::printf("%-34s %14s %14s %14s %12s %12s\n", "case", "plain us/it", "sampler us/it",
              "no log us/it", "speed-up", "no log");
  double with_log[4];
  double plain_times[4];
  try {
    for (int c = 0; c < 4; ++c) {
      const Case& k = cases[c];
      const int cycle = k.unique_enforce ? kUniqueCycle : kIterations;
      with_log[c] = timeSampler(*world, k.unique_enforce, k.d, k.sample_type, kIterations, cycle);
      plain_times[c] = 0;
      if (sampler_only) continue;
      PlainSampler plain(points, k.unique_enforce, world->random);
      plain_times[c] = timePlain(plain, world->random, k.d, k.sample_type, k.plain_iterations,
                                 std::min(cycle, k.plain_iterations));
    }
    Logger closed(nullptr);
    const Logger::Scope without_log(closed);
    for (int c = 0; c < 4; ++c) {
      const Case& k = cases[c];
      const int cycle = k.unique_enforce ? kUniqueCycle : kIterations;
      const double no_log =
          timeSampler(*world, k.unique_enforce, k.d, k.sample_type, kIterations, cycle);
      std::printf("%-34s %14.1f %14.3f %14.3f %11.0fx %11.0fx\n", k.name, plain_times[c],
                  with_log[c], no_log, plain_times[c] / with_log[c], plain_times[c] / no_log);
    }
  } catch (const TavioException& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
