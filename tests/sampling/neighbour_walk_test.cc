// SPDX-License-Identifier: GPL-3.0-or-later
// The lazy neighbour walk of coordinate plot sets against the walk over a
// selection of every plot. The same coordinate list is sampled once as
// itself and once behind a ForwardingSource, which the sampler walks the
// full way; with the same seed both
// must take the same plots in the same order and leave the list in the same
// order, call after call. The sets are large enough (3,000 plots on a small
// lattice, so that many pairs lie at exactly d) for a trial that ends below
// the maximum to visit more plots than the walk's marks table first holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/random.h"
#include "model/constraint.h"
#include "spatial/coordinate_list.h"
#include "model/exclusion_source.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/plot_set_type.h"
#include "sampling/sampler.h"
#include "sampling/sampler_support.h"

namespace tavio::test {
namespace {

struct Site {
  std::string id;
  double x;
  double y;
};

std::vector<Site> latticeSites(std::size_t count, bool repeated_ids) {
  std::mt19937 rng(99);
  std::vector<Site> sites;
  for (std::size_t i = 0; i < count; ++i) {
    const bool twin = repeated_ids && i % 7 == 3;
    const std::size_t id = twin ? i - 3 : i;
    // A twin lies near its first plot, so that the rule between twins
    // decides many visits.
    const double x = twin ? sites[i - 3].x + static_cast<double>(rng() % 4)
                          : static_cast<double>(rng() % 120);
    const double y = twin ? sites[i - 3].y + static_cast<double>(rng() % 4)
                          : static_cast<double>(rng() % 120);
    sites.push_back({"P" + std::to_string(id), x, y});
  }
  return sites;
}

// One plot set with a sampler; `lazy` keeps the coordinate list as it is.
class World {
 public:
  World(const std::vector<Site>& sites, bool lazy, const SamplerOptions& options)
      : sampler_(options, random_) {
    auto plots = std::make_unique<PlotList>();
    for (const Site& site : sites) plots->add(std::make_unique<Plot>(site.id, site.x, site.y));
    plots_ = plots.get();
    auto coordinates = std::make_unique<CoordinateList>(*plots);
    std::unique_ptr<ExclusionSource> source =
        lazy ? std::unique_ptr<ExclusionSource>(std::move(coordinates))
             : std::make_unique<ForwardingSource>(std::move(coordinates));
    sets_.add(std::make_unique<PlotSet>(std::move(plots), std::move(source),
                                        PlotSetType::kPlotPlot, kPlotPlotPredictorSetName));
  }

  RandomGenerator& random() { return random_; }

  // Draws a sample; the stable numbers of the taken plots in list order,
  // then the whole order of the list.
  std::vector<std::uint32_t> sample(const DistanceConstraint& constraint) {
    sampler_.sample(constraint, *sets_.getPlotSet(kPlotPlotPredictorSetName));
    std::vector<std::uint32_t> outcome;
    for (const Plot* plot : plots_->selectedPlots()) {
      outcome.push_back(static_cast<std::uint32_t>(plot->getIndex()));
    }
    outcome.push_back(UINT32_MAX);
    for (std::size_t position = 0; position < plots_->size(); ++position) {
      outcome.push_back(plots_->indexAt(position));
    }
    return outcome;
  }

 private:
  RandomGenerator random_;
  PlotSetList sets_;
  Sampler sampler_;
  PlotList* plots_ = nullptr;
};

struct WalkCase {
  const char* label;
  SampleType side;
  std::vector<double> distances;  // the constraints, used by turns
  std::uint16_t maximum;
  bool repeated_ids;
  bool duplicates_allowed;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.label; }

class NeighbourWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(NeighbourWalkTest, TakesWhatTheSelectionWalkTakes) {
  const WalkCase& c = GetParam();
  const QuietLog quiet;
  const std::vector<Site> sites = latticeSites(3000, c.repeated_ids);
  const SamplerOptions options{c.maximum, 50, c.duplicates_allowed, false};
  World lazy(sites, true, options);
  World full(sites, false, options);
  for (int call = 0; call < 24; ++call) {
    SCOPED_TRACE(testing::Message() << "call " << call);
    const DistanceConstraint constraint("DISTANCE", c.distances[call % c.distances.size()], 1.0,
                                        c.side);
    lazy.random().seed(static_cast<std::uint32_t>(call + 1));
    const auto from_lazy = lazy.sample(constraint);
    full.random().seed(static_cast<std::uint32_t>(call + 1));
    ASSERT_EQ(from_lazy, full.sample(constraint));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeighbourWalkTest,
    testing::Values(
        // Samples that end below the maximum visit every plot; the small d
        // between them lets later trials touch few plots again.
        WalkCase{"outside_to_the_end", OUTSIDE, {3, 0.5, 40}, 65535, false, true},
        WalkCase{"outside_full_samples", OUTSIDE, {5, 2}, 25, false, false},
        WalkCase{"outside_twins", OUTSIDE, {4, 1}, 65535, true, true},
        WalkCase{"inside_to_the_end", INSIDE, {5, 12}, 65535, false, true},
        WalkCase{"inside_full_samples", INSIDE, {20}, 6, false, false},
        WalkCase{"inside_twins", INSIDE, {6, 0}, 65535, true, true}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tavio::test
