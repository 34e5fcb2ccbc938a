// SPDX-License-Identifier: GPL-3.0-or-later
// The fast exclusions (bit rows of a pair list and of a matrix list, the
// planar and the geodesic coordinate index, and the flag forms built on
// them) against a straightforward walk of one global pair list sorted by
// distance, on random data full of ties at exactly the threshold and of
// repeated plot ids (or, where a matrix list builds its rows on all cores,
// of distinct ids).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/constraint.h"
#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "support/distance_list_extras.h"
#include "model/distance_triangle.h"
#include "model/matrix_list.h"
#include "model/geodesic_distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"
#include "model/sorted_walk.h"

namespace tavio {
namespace {

// Planar layouts, then longitude/latitude ones: a lattice around each pole,
// one across the antimeridian (where 180 and -180 are the same meridian),
// and points spread over the whole globe.
enum class Layout {
  kLattice,
  kLine,
  kOnePoint,
  kContinuous,
  kNorthPole,
  kSouthPole,
  kAntimeridian,
  kGlobe
};

bool isLonLat(Layout layout) { return layout >= Layout::kNorthPole; }

struct Scenario {
  const char* name;
  Layout layout;
  std::size_t plots;
  std::size_t distinct_ids;
  bool random_pair_distances;  // integer distances unrelated to coordinates
  std::size_t taken_per_threshold;
  bool unique_ids = false;  // each plot its own id (distinct_ids then equals plots)
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class ExclusionDifferentialTest : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    const Scenario& scenario = GetParam();
    std::uniform_int_distribution<std::size_t> id(0, scenario.distinct_ids - 1);
    std::uniform_int_distribution<int> lattice(0, 12);
    std::uniform_real_distribution<double> continuous(0, 1000);
    for (std::size_t i = 0; i < scenario.plots; ++i) {
      double x = 3;
      double y = 3;
      switch (scenario.layout) {
        case Layout::kLattice:
          x = lattice(random_);
          y = lattice(random_);
          break;
        case Layout::kLine:
          x = lattice(random_) * 4;
          y = -7;
          break;
        case Layout::kOnePoint:
          break;
        case Layout::kContinuous:
          x = continuous(random_);
          y = continuous(random_);
          break;
        case Layout::kNorthPole:
          x = lattice(random_) * 30 - 180;
          y = 90 - lattice(random_) * 0.01;
          break;
        case Layout::kSouthPole:
          x = lattice(random_) * 30 - 180;
          y = -90 + lattice(random_) * 0.02;
          break;
        case Layout::kAntimeridian:
          x = std::array{179.98, 179.99, 180.0, -180.0, -179.99, -179.98}[lattice(random_) % 6];
          y = lattice(random_) * 0.01 - 0.06;
          break;
        case Layout::kGlobe:
          x = continuous(random_) * 0.36 - 180;
          y = std::asin(continuous(random_) / 500 - 1) * 180 / 3.141592653589793;
          break;
      }
      const std::size_t number = scenario.unique_ids ? i : id(random_);
      plots_.add(std::make_unique<Plot>("id" + std::to_string(number), x, y));
    }
    buildPairs(scenario.random_pair_distances);
    buildMatrix(scenario.random_pair_distances);
    if (!scenario.random_pair_distances) {
      coordinates_ = std::make_unique<CoordinateList>(
          plots_, isLonLat(scenario.layout) ? CoordinateKind::kLonLat : CoordinateKind::kPlanar);
    }
  }

  // Every pair once, in random order; coordinate pairs name the earlier plot
  // first and are computed by the list (planar) or by geodesicDistance,
  // random pairs come in either orientation and a tenth of them is missing.
  void buildPairs(bool random_distances) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t j = 1; j < plots_.size(); ++j) {
      for (std::size_t i = 0; i < j; ++i) pairs.emplace_back(i, j);
    }
    std::shuffle(pairs.begin(), pairs.end(), random_);
    std::uniform_int_distribution<int> value(0, 20);
    std::bernoulli_distribution coin(0.5);
    std::bernoulli_distribution missing(0.1);
    for (auto [i, j] : pairs) {
      if (random_distances && missing(random_)) continue;
      if (random_distances && coin(random_)) std::swap(i, j);
      Plot* first = &plots_.byIndex(i);
      Plot* second = &plots_.byIndex(j);
      if (random_distances) {
        pair_list_.add(Distance(value(random_), first, second));
      } else if (isLonLat(GetParam().layout)) {
        pair_list_.add(Distance(
            geodesicDistance(first->getX(), first->getY(), second->getX(), second->getY()), first,
            second));
      } else {
        pair_list_.add(Distance(first, second));
      }
    }
    if (!random_distances && !isLonLat(GetParam().layout)) calculateDistances(pair_list_);
    for (std::size_t k = 0; k < pair_list_.size(); ++k) thresholds_.push_back(pair_list_.at(k).getDistance());
    reference_ = std::make_unique<SortedWalk>(pair_list_, plots_);
    // Thresholds at existing distances (ties), between them, and outside.
    std::sort(thresholds_.begin(), thresholds_.end());
    thresholds_.erase(std::unique(thresholds_.begin(), thresholds_.end()), thresholds_.end());
    std::vector<double> picked = {-1, 0, 0.5, 1e9};
    for (std::size_t k = 0; k < thresholds_.size(); k += 1 + thresholds_.size() / 12) {
      picked.push_back(thresholds_[k]);
      picked.push_back(std::nextafter(thresholds_[k], 1e300));
      // Geodesic distances are decided by bounds on the unit normals where
      // they can be; the bounds of the ellipsoid leave a band of about 1%
      // around d, which these thresholds put pairs into.
      if (isLonLat(GetParam().layout)) picked.push_back(thresholds_[k] * 0.997);
    }
    thresholds_ = picked;
  }

  PlotSelection randomSelection(double density) {
    std::bernoulli_distribution selected(density);
    PlotSelection selection(plots_.size());
    for (std::size_t i = 0; i < plots_.size(); ++i) {
      if (selected(random_)) selection.select(i);
    }
    return selection;
  }

  // Every pair in a dense triangle, the earlier plot first, and the same
  // entries as a pair list for its reference walk: the coordinate pairs'
  // distances, or integers from 0 to 20 drawn afresh from generators of
  // their own (so the other draws stay as they were).
  void buildMatrix(bool random_distances) {
    DistanceTriangle triangle(plots_.size());
    for (std::size_t k = 0; random_distances && k + 1 < plots_.size(); ++k) {
      std::mt19937 matrix_random(1848 + k);
      std::uniform_int_distribution<int> value(0, 20);
      for (double& distance : triangle.row(k)) distance = value(matrix_random);
    }
    for (std::size_t k = 0; !random_distances && k < pair_list_.size(); ++k) {
      const Distance entry = pair_list_.at(k);
      const std::size_t first = entry.getPlot1()->getIndex();
      const std::size_t second = entry.getPlot2()->getIndex();
      triangle.row(first)[second - first - 1] = entry.getDistance();
    }
    for (std::size_t k = 0; k + 1 < plots_.size(); ++k) {
      for (std::size_t j = k + 1; j < plots_.size(); ++j) {
        matrix_pairs_.add(Distance(triangle.at(k, j), &plots_.byIndex(k), &plots_.byIndex(j)));
      }
    }
    matrix_ = std::make_unique<MatrixList>(plots_, std::move(triangle));
    matrix_reference_ = std::make_unique<SortedWalk>(matrix_pairs_, plots_);
  }

  // Runs one exclusion every way and compares each with its reference walk.
  void compareOne(std::size_t taken, double d, SampleType sample_type, const PlotSelection& start) {
    const Plot& taken_plot = plots_.byIndex(taken);
    const std::string where = std::string(GetParam().name) + " taken=" + std::to_string(taken) +
                              " d=" + std::to_string(d) + " type=" + std::to_string(static_cast<int>(sample_type));

    for (const auto& [list, reference] : sources()) {
      plots_.applySelection(start);
      reference->exclude(taken_plot, d, sample_type);
      const PlotSelection expected = plots_.getSelection();
      auto same = [&expected](const PlotSelection& actual) {
        return std::equal(expected.words().begin(), expected.words().end(), actual.words().begin());
      };
      const char* kind = kindOf(list);
      PlotSelection fast = start;
      list->exclude(taken, d, sample_type, fast);
      EXPECT_TRUE(same(fast)) << where << kind << " selection";

      plots_.applySelection(start);
      if (sample_type == OUTSIDE) {
        excludeWithin(*list, plots_, taken_plot, d);
      } else {
        excludeBeyond(*list, plots_, taken_plot, d);
      }
      EXPECT_TRUE(same(plots_.getSelection())) << where << kind << " flags";
    }
  }

  // The pair list, the matrix list, and the coordinate list where the
  // distances come from coordinates, each with the walk it must match.
  std::vector<std::pair<ExclusionSource*, const SortedWalk*>> sources() {
    std::vector<std::pair<ExclusionSource*, const SortedWalk*>> lists = {
        {&pair_list_, reference_.get()}, {matrix_.get(), matrix_reference_.get()}};
    if (coordinates_) lists.emplace_back(coordinates_.get(), reference_.get());
    return lists;
  }
  const char* kindOf(const ExclusionSource* list) const {
    return list == coordinates_.get() ? " coordinates" : list == matrix_.get() ? " matrix" : " pairs";
  }

  std::mt19937 random_{20261220};
  PlotList plots_;
  DistanceList pair_list_;
  std::unique_ptr<CoordinateList> coordinates_;
  std::unique_ptr<SortedWalk> reference_;
  DistanceList matrix_pairs_;
  std::unique_ptr<MatrixList> matrix_;
  std::unique_ptr<SortedWalk> matrix_reference_;
  std::vector<double> thresholds_;
};

TEST_P(ExclusionDifferentialTest, EveryFastExclusionMatchesTheSortedWalk) {
  std::uniform_int_distribution<std::size_t> plot(0, plots_.size() - 1);
  for (SampleType sample_type : {OUTSIDE, INSIDE}) {
    for (double d : thresholds_) {
      for (std::size_t k = 0; k < GetParam().taken_per_threshold; ++k) {
        for (double density : {1.0, 0.4, 0.03}) {
          compareOne(plot(random_), d, sample_type, randomSelection(density));
        }
      }
    }
  }
}

// A whole sampling trial: take the still selected plots in a random order,
// excluding around each, until the list is walked.
TEST_P(ExclusionDifferentialTest, WholeTrialsEndWithTheSameSample) {
  std::vector<std::size_t> order(plots_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (SampleType sample_type : {OUTSIDE, INSIDE}) {
    for (double d : thresholds_) {
      std::shuffle(order.begin(), order.end(), random_);
      for (const auto& [list, reference] : sources()) {
        plots_.selectAll();
        for (std::size_t taken : order) {
          if (plots_.byIndex(taken).isSelected()) reference->exclude(plots_.byIndex(taken), d, sample_type);
        }
        const PlotSelection expected = plots_.getSelection();
        PlotSelection selection(plots_.size());
        selection.selectAll();
        for (std::size_t taken : order) {
          if (selection.isSelected(taken)) list->exclude(taken, d, sample_type, selection);
        }
        EXPECT_TRUE(std::equal(expected.words().begin(), expected.words().end(),
                               selection.words().begin()))
            << GetParam().name << " d=" << d << " type=" << static_cast<int>(sample_type)
            << kindOf(list);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RandomData, ExclusionDifferentialTest,
    testing::Values(Scenario{"lattice_twins", Layout::kLattice, 120, 90, false, 12},
                    Scenario{"lattice_many_twins", Layout::kLattice, 80, 12, false, 12},
                    Scenario{"line", Layout::kLine, 70, 60, false, 8},
                    Scenario{"one_point", Layout::kOnePoint, 40, 30, false, 8},
                    Scenario{"continuous", Layout::kContinuous, 600, 560, false, 6},
                    Scenario{"random_pairs", Layout::kLattice, 100, 70, true, 12},
                    Scenario{"north_pole", Layout::kNorthPole, 120, 100, false, 8},
                    Scenario{"south_pole_twins", Layout::kSouthPole, 90, 30, false, 8},
                    Scenario{"antimeridian", Layout::kAntimeridian, 100, 80, false, 8},
                    Scenario{"globe", Layout::kGlobe, 500, 480, false, 6},
                    Scenario{"distinct_lattice", Layout::kLattice, 150, 150, false, 8, true},
                    Scenario{"distinct_random_pairs", Layout::kLattice, 130, 130, true, 8, true}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace tavio
