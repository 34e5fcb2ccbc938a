// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution of the sampler's samples on coordinate plot sets, tested
// statistically where no shared random stream can pin it down. A sample must
// be distributed exactly as the walk over a uniformly random order of the
// plots leaves it: take each plot that is still selectable, exclude what it
// rules out, stop at the maximum.
//
// On sets of seven plots the exact distribution comes from walking
// every order of the plots, with the exclusions of a pair list of every two
// plots (the rule itself, independent of the coordinate index). A sample is
// the sequence of its plots in list order, as the plots' selected flags and
// PlotList::selectedPlots leave them: that is the order of the takes, and
// it reaches the plots file, so the sequences are compared, and the sets
// besides, which tells a wrong order of the takes from a wrong choice. Many
// samples of the real Sampler on a coordinate plot set face the exact
// probabilities in a chi-square test, and so do consecutive samples taken
// two at a time, which must be independent: a walk that leaves part of the
// list in the order of the last call, or reserves a position, shows there
// even where each sample alone looks right.
//
// On larger sets the same plots are sampled through their coordinate list,
// through a source that only forwards the exclusions to one, which the
// sampler walks as any other source, and by the walk itself over orders
// shuffled here; the sizes of the samples and how often each plot is taken
// must agree among the three.
//
// Seeds are fixed, so each test is repeatable; the threshold on the
// p-values is low enough that a faithful sampler passes with any seed but
// for a rare accident, while a biased draw fails by many orders of
// magnitude.
#include <gsl/gsl_cdf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/logging.h"
#include "base/random.h"
#include "model/constraint.h"
#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "support/distance_list.h"
#include "model/exclusion_source.h"
#include "model/plot.h"
#include "model/plot_selection.h"
#include "model/plot_set.h"
#include "sampling/sampler.h"
#include "sampling/sampler_support.h"

namespace tavio::test {
namespace {

// A p-value below this fails a test. Some thirty checks run at it, so that
// a faithful sampler fails one with a chance of about 3 in 100,000 whenever
// a change of its random draws moves the fixed seeds' samples.
constexpr double kSignificance = 1e-6;

// The stable numbers of a sample's plots in list order.
using Sequence = std::vector<std::uint32_t>;

struct Layout {
  std::vector<std::string> ids;
  std::vector<std::pair<double, double>> points;
};

// One sampling setting: the constraint distance, the side and the maximum.
struct Draw {
  double d;
  SampleType side;
  std::uint16_t maximum;
};

// Seven plots at integer coordinates with eight pairs at exactly 5 and two
// at exactly 6, the two thresholds the tests use.
Layout sevenPlots() {
  return {{"P0", "P1", "P2", "P3", "P4", "P5", "P6"},
          {{0, 0}, {3, 4}, {6, 0}, {0, 5}, {9, 4}, {6, 8}, {3, 9}}};
}

// The same plots, where P4 repeats the id of P0 (9.85 apart) and P6 that of
// P1 (exactly 5 apart).
Layout sevenPlotsWithRepeatedIds() {
  Layout layout = sevenPlots();
  layout.ids[4] = "P0";
  layout.ids[6] = "P1";
  return layout;
}

// `count` plots on a 40 x 40 integer grid, so that many pairs lie exactly 5
// or 8 apart; every eighth plot repeats the id of the plot three before it.
Layout gridPlots(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Layout layout;
  for (std::size_t i = 0; i < count; ++i) {
    layout.ids.push_back(i % 8 == 7 ? layout.ids[i - 3] : "Q" + std::to_string(i));
    layout.points.emplace_back(static_cast<double>(rng() % 40), static_cast<double>(rng() % 40));
  }
  return layout;
}

// The pair list of every two plots of `plots`, the earlier plot first, with
// their planar distances: the exclusion rule as the walk states it.
std::unique_ptr<DistanceList> pairList(PlotList& plots) {
  auto pairs = std::make_unique<DistanceList>();
  for (std::size_t a = 0; a < plots.size(); ++a) {
    for (std::size_t b = a + 1; b < plots.size(); ++b) {
      Plot& first = plots.byIndex(a);
      Plot& second = plots.byIndex(b);
      pairs->add(Distance(planarDistance(first.getX(), first.getY(), second.getX(), second.getY()),
                          &first, &second));
    }
  }
  return pairs;
}

// The walk over one order of stable numbers: every plot still selectable
// is taken and rules out what `rule` says, up to the maximum.
Sequence walkInOrder(std::span<const std::uint32_t> order, ExclusionSource& rule,
                     const Draw& draw, PlotSelection& selection) {
  selection.selectAll();
  Sequence sample;
  for (std::uint32_t index : order) {
    if (sample.size() == draw.maximum) break;
    if (!selection.isSelected(index)) continue;
    selection.deselect(index);
    rule.exclude(index, draw.d, draw.side, selection);
    sample.push_back(index);
  }
  return sample;
}

// The probability of every sample the walk can leave, from walking every
// order of `plots`.
std::map<Sequence, double> exactDistribution(PlotList& plots, const Draw& draw) {
  const std::unique_ptr<DistanceList> rule = pairList(plots);
  std::vector<std::uint32_t> order(plots.size());
  std::iota(order.begin(), order.end(), 0);
  std::map<Sequence, double> counts;
  double orders = 0;
  PlotSelection selection(plots.size());
  do {
    ++counts[walkInOrder(order, *rule, draw, selection)];
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  for (auto& [sample, count] : counts) count /= orders;
  return counts;
}

// `count` samples of the walk over `plots`, each over a fresh order that a
// complete Fisher-Yates shuffle draws from a generator seeded
// with `seed`.
std::vector<Sequence> walkShuffledOrders(PlotList& plots, const Draw& draw, std::uint32_t seed,
                                         int count) {
  const std::unique_ptr<DistanceList> rule = pairList(plots);
  const std::size_t n = plots.size();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  PlotSelection selection(n);
  RandomGenerator random(seed);
  std::vector<Sequence> samples;
  for (int k = 0; k < count; ++k) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const auto j = i + static_cast<std::size_t>(random.below(static_cast<int>(n - i)));
      std::swap(order[i], order[j]);
    }
    samples.push_back(walkInOrder(order, *rule, draw, selection));
  }
  return samples;
}

// The selected plots of `plots` as PlotList::selectedPlots hands them out,
// and as a scan of the list's order finds them.
Sequence handedOut(const PlotList& plots) {
  Sequence sample;
  for (const Plot* plot : plots.selectedPlots()) {
    sample.push_back(static_cast<std::uint32_t>(plot->getIndex()));
  }
  return sample;
}
Sequence inListOrder(const PlotList& plots) {
  Sequence sample;
  for (std::size_t position = 0; position < plots.size(); ++position) {
    if (plots.at(position).isSelected()) sample.push_back(plots.indexAt(position));
  }
  return sample;
}

// `count` samples of the plot set of `role` (Plot-Plot data), drawn with
// duplicates allowed after seeding the generator with `seed`. The list's
// order must hold each sample as selectedPlots hands it out.
std::vector<Sequence> drawSamples(SampleWorld& world, PlotRole role, const Draw& draw,
                                  std::uint32_t seed, int count) {
  const QuietLog quiet;
  Sampler sampler(SamplerOptions{draw.maximum, 0, true, false}, world.random());
  const DistanceConstraint constraint("DISTANCE", draw.d, 1.0, draw.side);
  const PlotList& plots = world.plots(plotSetName(PlotSetType::kPlotPlot, role));
  world.random().seed(seed);
  std::vector<Sequence> samples;
  int out_of_order = 0;
  for (int k = 0; k < count; ++k) {
    sampler.sample(constraint, world.set(PlotSetType::kPlotPlot, role));
    samples.push_back(handedOut(plots));
    if (samples.back() != inListOrder(plots)) ++out_of_order;
  }
  EXPECT_EQ(out_of_order, 0) << "samples whose plots the list holds in another order";
  return samples;
}

// Pearson's statistic over (observed, expected) cells, after pooling the
// cells expected least often into one until it is expected at least five
// times, and the number of cells left.
std::pair<double, std::size_t> pearsonStatistic(std::vector<std::pair<double, double>> cells) {
  std::sort(cells.begin(), cells.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  std::pair<double, double> pooled{0, 0};
  auto cell = cells.begin();
  for (; cell != cells.end() && pooled.second < 5; ++cell) {
    pooled.first += cell->first;
    pooled.second += cell->second;
  }
  const auto term = [](const std::pair<double, double>& c) {
    return (c.first - c.second) * (c.first - c.second) / c.second;
  };
  double statistic = term(pooled);
  for (auto rest = cell; rest != cells.end(); ++rest) statistic += term(*rest);
  return {statistic, static_cast<std::size_t>(cells.end() - cell) + 1};
}

// The upper tail of the chi-square distribution with `cells` - 1 degrees of
// freedom at `statistic`; 1 when a single cell leaves nothing to test.
double chiSquarePValue(double statistic, std::size_t cells) {
  return cells < 2 ? 1.0 : gsl_cdf_chisq_Q(statistic, static_cast<double>(cells - 1));
}

// The goodness of fit of `samples` to the exact probabilities; a sample
// the walk cannot leave fails the test at once.
double goodnessOfFit(const std::vector<Sequence>& samples,
                     const std::map<Sequence, double>& exact) {
  std::map<Sequence, double> observed;
  std::size_t impossible = 0;
  for (const Sequence& sample : samples) {
    if (exact.contains(sample)) {
      ++observed[sample];
    } else if (impossible++ == 0) {
      ADD_FAILURE() << "a sample the walk never leaves: " << testing::PrintToString(sample);
    }
  }
  EXPECT_EQ(impossible, 0u) << "samples the walk never leaves";
  std::vector<std::pair<double, double>> cells;
  for (const auto& [sample, probability] : exact) {
    const auto found = observed.find(sample);
    cells.emplace_back(found == observed.end() ? 0.0 : found->second,
                       probability * static_cast<double>(samples.size()));
  }
  const auto [statistic, bins] = pearsonStatistic(std::move(cells));
  return chiSquarePValue(statistic, bins);
}

// Whether two equally long series of samples of one plot set agree in the
// distribution of their sizes: the chi-square test of homogeneity over the
// sizes, with rare sizes pooled.
double sameSizesPValue(const std::vector<Sequence>& first, const std::vector<Sequence>& second) {
  std::map<std::size_t, std::pair<double, double>> sizes;
  for (const Sequence& sample : first) ++sizes[sample.size()].first;
  for (const Sequence& sample : second) ++sizes[sample.size()].second;
  // With both series equally long, a size's expected count in either is
  // half its total, and the second series' deviations mirror the first's:
  // the statistic over both is twice the statistic over the first.
  std::vector<std::pair<double, double>> cells;
  for (const auto& [size, counts] : sizes) {
    cells.emplace_back(counts.first, (counts.first + counts.second) / 2);
  }
  const auto [statistic, bins] = pearsonStatistic(std::move(cells));
  return chiSquarePValue(2 * statistic, bins);
}

// Whether two series of samples of `n` plots take each plot equally often:
// for every plot, the two-proportion test of being in a sample, and the
// smallest p-value times n (Bonferroni), which holds however the plots'
// memberships depend on each other.
double sameInclusionPValue(const std::vector<Sequence>& first,
                           const std::vector<Sequence>& second, std::size_t n) {
  std::vector<double> in_first(n), in_second(n);
  for (const Sequence& sample : first) {
    for (std::uint32_t index : sample) ++in_first[index];
  }
  for (const Sequence& sample : second) {
    for (std::uint32_t index : sample) ++in_second[index];
  }
  const double n1 = static_cast<double>(first.size());
  const double n2 = static_cast<double>(second.size());
  double smallest = 1;
  for (std::size_t index = 0; index < n; ++index) {
    const double pooled = (in_first[index] + in_second[index]) / (n1 + n2);
    if (pooled <= 0 || pooled >= 1) continue;
    const double z = (in_first[index] / n1 - in_second[index] / n2) /
                     std::sqrt(pooled * (1 - pooled) * (1 / n1 + 1 / n2));
    smallest = std::min(smallest, 2 * gsl_cdf_ugaussian_Q(std::fabs(z)));
  }
  return std::min(1.0, smallest * static_cast<double>(n));
}

// The samples and the exact distribution with each sample's plots sorted:
// what remains when the order of the takes is set aside.
Sequence sorted(Sequence sample) {
  std::sort(sample.begin(), sample.end());
  return sample;
}
std::vector<Sequence> asSets(const std::vector<Sequence>& samples) {
  std::vector<Sequence> sets;
  for (const Sequence& sample : samples) sets.push_back(sorted(sample));
  return sets;
}
std::map<Sequence, double> asSets(const std::map<Sequence, double>& exact) {
  std::map<Sequence, double> sets;
  for (const auto& [sample, probability] : exact) sets[sorted(sample)] += probability;
  return sets;
}

// Consecutive samples taken two at a time, each pair as one sequence with
// a separator between the two samples, and the distribution of such pairs
// when the samples are independent: a walk must draw each order afresh,
// whatever order the list was left in.
constexpr std::uint32_t kSeparator = UINT32_MAX;
Sequence joined(const Sequence& first, const Sequence& second) {
  Sequence pair = first;
  pair.push_back(kSeparator);
  pair.insert(pair.end(), second.begin(), second.end());
  return pair;
}
std::vector<Sequence> inPairs(const std::vector<Sequence>& samples) {
  std::vector<Sequence> pairs;
  for (std::size_t k = 0; k + 1 < samples.size(); k += 2) {
    pairs.push_back(joined(samples[k], samples[k + 1]));
  }
  return pairs;
}
std::map<Sequence, double> independentPairs(const std::map<Sequence, double>& exact) {
  std::map<Sequence, double> pairs;
  for (const auto& [first, p] : exact) {
    for (const auto& [second, q] : exact) pairs[joined(first, second)] = p * q;
  }
  return pairs;
}

struct ExactCase {
  const char* name;
  Layout (*layout)();
  Draw draw;
};

TEST(SamplingDistribution, SmallSetsFollowTheWalkOverEveryOrder) {
  constexpr int kSamples = 40000;
  const ExactCase cases[] = {
      {"outside, every plot that fits", sevenPlots, {5, OUTSIDE, 65535}},
      {"outside, maximum below what fits", sevenPlots, {5, OUTSIDE, 2}},
      {"inside, every plot that fits", sevenPlots, {6, INSIDE, 65535}},
      {"inside, maximum below what fits", sevenPlots, {6, INSIDE, 2}},
      {"outside, repeated ids", sevenPlotsWithRepeatedIds, {5, OUTSIDE, 65535}},
      {"inside, repeated ids", sevenPlotsWithRepeatedIds, {6, INSIDE, 65535}},
      {"inside, repeated ids, maximum below what fits", sevenPlotsWithRepeatedIds,
       {6, INSIDE, 2}},
  };
  std::uint32_t seed = 7001;
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout layout = c.layout();
    SampleWorld world;
    PlotList& plots = world.addCoordinateSet(kPlotPlotPredictorSetName, layout.ids, layout.points);
    const std::map<Sequence, double> exact = exactDistribution(plots, c.draw);
    const std::vector<Sequence> samples =
        drawSamples(world, PlotRole::kPredictor, c.draw, seed++, kSamples);
    EXPECT_GT(goodnessOfFit(samples, exact), kSignificance) << "samples in the order of the takes";
    EXPECT_GT(goodnessOfFit(asSets(samples), asSets(exact)), kSignificance) << "sets of plots";
    EXPECT_GT(goodnessOfFit(inPairs(samples), independentPairs(exact)), kSignificance)
        << "consecutive samples";
  }
}

struct ComparedCase {
  const char* name;
  std::size_t plots;
  Draw draw;
};

TEST(SamplingDistribution, LargerSetsMatchTheSelectionWalkAndShuffledOrders) {
  constexpr int kSamples = 15000;
  const ComparedCase cases[] = {
      {"outside, every plot that fits", 100, {5, OUTSIDE, 65535}},
      {"outside, maximum below what fits", 160, {5, OUTSIDE, 12}},
      {"inside, every plot that fits", 160, {8, INSIDE, 65535}},
      {"inside, maximum below what fits", 160, {8, INSIDE, 3}},
      {"inside, few plots", 40, {12, INSIDE, 65535}},
  };
  std::uint32_t seed = 9001;
  for (const ComparedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout layout = gridPlots(c.plots, seed);
    SampleWorld world;
    world.addCoordinateSet(kPlotPlotPredictorSetName, layout.ids, layout.points);
    PlotList& forwarded =
        world.addCoordinateSet(kPlotPlotResponseSetName, layout.ids, layout.points);
    world.set(kPlotPlotResponseSetName).setDistances(
        std::make_unique<ForwardingSource>(std::make_unique<CoordinateList>(forwarded)));
    const std::vector<Sequence> direct =
        drawSamples(world, PlotRole::kPredictor, c.draw, seed++, kSamples);
    const std::pair<const char*, std::vector<Sequence>> references[] = {
        {"the selection walk", drawSamples(world, PlotRole::kResponse, c.draw, seed++, kSamples)},
        {"the walk over shuffled orders", walkShuffledOrders(forwarded, c.draw, seed++, kSamples)},
    };
    for (const auto& [reference, samples] : references) {
      EXPECT_GT(sameSizesPValue(direct, samples), kSignificance) << "sizes against " << reference;
      EXPECT_GT(sameInclusionPValue(direct, samples, c.plots), kSignificance)
          << "plots taken against " << reference;
    }
  }
}

}  // namespace
}  // namespace tavio::test
