// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampling/sampler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "sampling/sampler_support.h"

namespace tavio::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// One sample under the constraint at d (multiplier 1) from the plot set of
// `kind` and `role` in `world`.
void drawSample(const SampleWorld& world, Sampler& sampler, double d, SampleType sample_type,
                PlotSetType kind = PlotSetType::kPlotBuffer,
                PlotRole role = PlotRole::kPredictor) {
  sampler.sample(DistanceConstraint("DISTANCE", d, 1.0, sample_type), world.set(kind, role));
}

// Runs `call` with the console captured and returns the exception text, or
// "" when nothing was thrown.
std::string failureOf(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  std::string text;
  try {
    call();
  } catch (const TavioException& e) {
    text = e.what();
  }
  testing::internal::GetCapturedStdout();
  return text;
}

std::vector<std::string> numberedIds(std::size_t count) {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < count; ++i) ids.push_back("P" + std::to_string(i + 1));
  return ids;
}

// Every two of `count` plots are `distance` apart.
std::vector<PairEntry> evenPairs(std::size_t count, double distance) {
  std::vector<PairEntry> pairs;
  for (std::size_t a = 0; a < count; ++a) {
    for (std::size_t b = a + 1; b < count; ++b) pairs.push_back({a, b, distance});
  }
  return pairs;
}

// P1-P2 5, P1-P3 20, P2-P3 20.
PlotList& addThreePlots(SampleWorld& world) {
  return world.addPairSet(kPlotBufferSetName, {"P1", "P2", "P3"},
                          {{0, 1, 5.0}, {0, 2, 20.0}, {1, 2, 20.0}});
}

std::vector<std::string> sortedSelection(const PlotList& plots) {
  std::vector<std::string> ids = selectedIds(plots);
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(SamplerConstruction, TheOptionsHoldTheirDefaultsAndTheGivenValues) {
  struct Case {
    SamplerOptions options;
    std::uint32_t maximum;
    int retrials;
    bool duplicates_allowed;
    bool unique_enforce;
  };
  const Case cases[] = {
      {SamplerOptions{}, 30, 100, true, false},
      {SamplerOptions{.maximum_plots = 7}, 7, 100, true, false},
      {SamplerOptions{.maximum_plots = 7, .duplicates_allowed = false, .unique_enforce = true}, 7,
       100, false, true},
      {SamplerOptions{7, 12, false, true}, 7, 12, false, true},
      {SamplerOptions{.maximum_plots = 70000}, 70000, 100, true, false},
  };
  for (const Case& c : cases) {
    RandomGenerator random;
    const Sampler sampler(c.options, random);
    EXPECT_EQ(sampler.getMaximumPlots(), c.maximum);
    EXPECT_EQ(sampler.getRetrials(), c.retrials);
    EXPECT_EQ(sampler.getDuplicatesAllowed(), c.duplicates_allowed);
    EXPECT_EQ(sampler.getUniqueEnforce(), c.unique_enforce);
  }
}

// The three-plot cases: under OUTSIDE P1 and P2 exclude each other; under
// INSIDE P3 excludes both. Sample type 2 is logged as "outside" but
// excludes as INSIDE does, since only 1 means OUTSIDE.
TEST(SamplerThreePlots, EverySampleIsOneOfTheAllowedSets) {
  struct Case {
    SampleType sample_type;
    std::vector<std::vector<std::string>> allowed;
  };
  const Case cases[] = {
      {OUTSIDE, {{"P1", "P3"}, {"P2", "P3"}}},
      {INSIDE, {{"P1", "P2"}, {"P3"}}},
      {static_cast<SampleType>(2), {{"P1", "P2"}, {"P3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sample_type));
    SampleWorld world;
    const PlotList& plots = addThreePlots(world);
    Sampler sampler(
        SamplerOptions{.maximum_plots = 10, .duplicates_allowed = true, .unique_enforce = false},
        world.random());
    world.random().seed(11);
    std::set<std::vector<std::string>> seen;
    for (int call = 0; call < 60; ++call) {
      drawSample(world, sampler, 10.0, c.sample_type);
      seen.insert(sortedSelection(plots));
      expectValidSample(world, kPlotBufferSetName, 10.0, c.sample_type, 10, true);
    }
    EXPECT_EQ(seen, std::set<std::vector<std::string>>(c.allowed.begin(), c.allowed.end()));
  }
}

TEST(SamplerMaximum, SmallMaximaLeaveExactlyThatManyPlotsSelected) {
  struct Case {
    std::uint16_t maximum;
    SampleType sample_type;
    bool unique_enforce;
  };
  // With a maximum of 0 or 1 unique mode never aborts, even when used up.
  const Case cases[] = {{1, OUTSIDE, false},
                        {1, INSIDE, false},
                        {0, OUTSIDE, false},
                        {1, OUTSIDE, true},
                        {0, INSIDE, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.maximum << " " << static_cast<int>(c.sample_type) << " " << c.unique_enforce);
    SampleWorld world;
    PlotList& plots = world.addPairSet(kPlotBufferSetName, numberedIds(4), evenPairs(4, 50.0));
    plots.selectAll();
    Sampler sampler(SamplerOptions{.maximum_plots = c.maximum,
                                 .duplicates_allowed = true,
                                 .unique_enforce = c.unique_enforce},
                  world.random());
    world.random().seed(5);
    std::set<std::string> used;
    for (int call = 0; call < 6; ++call) {
      drawSample(world, sampler, c.sample_type == OUTSIDE ? 10.0 : 60.0, c.sample_type);
      const std::vector<std::string> ids = selectedIds(plots);
      const std::size_t expected = c.unique_enforce && call >= 4 ? 0 : c.maximum;
      ASSERT_EQ(ids.size(), expected) << "call " << call;
      for (const std::string& id : ids) EXPECT_TRUE(!c.unique_enforce || used.insert(id).second);
    }
  }
}

TEST(SamplerDuplicates, RetrialsZeroEndsTheFirstCall) {
  SampleWorld world;
  addThreePlots(world);
  Sampler sampler(SamplerOptions{10, 0, false, false}, world.random());
  const LogCapture log;
  EXPECT_EQ(failureOf([&] { drawSample(world, sampler, 10.0, OUTSIDE); }),
            "TavioException: Sampler::sampleByDistance() could not find unique sample for "
            "distance '10.000000' after number of trials 0");
  EXPECT_THAT(log.lines(), Contains("ERROR Sampling aborted after 1 iterations."));
}

// Two plots that never exclude each other give the same sample on every
// trial: the second call fails after trial retrials + 1. Each trial draws
// exactly one generator value (the first shuffle step of two plots), so the
// generator shows how many trials ran.
TEST(SamplerDuplicates, RepeatedSampleEndsTheCallAfterRetrialsPlusOneTrials) {
  constexpr int kRetrials = 4;
  SampleWorld world;
  const PlotList& plots = world.addPairSet(kPlotBufferSetName, {"A", "B"}, {{0, 1, 50.0}});
  Sampler sampler(SamplerOptions{5, kRetrials, false, false}, world.random());
  world.random().seed(3);
  drawSample(world, sampler, 10.0, OUTSIDE);
  EXPECT_EQ(sortedSelection(plots), (std::vector<std::string>{"A", "B"}));

  const LogCapture log;
  EXPECT_EQ(failureOf([&] { drawSample(world, sampler, 10.0, OUTSIDE); }),
            "TavioException: Sampler::sampleByDistance() could not find unique sample for "
            "distance '10.000000' after number of trials 4");
  EXPECT_THAT(log.lines(), Contains("ERROR Sampling aborted after 2 iterations."));
  const int next = world.random().next();
  world.random().seed(3);
  for (int draw = 0; draw < 1 + kRetrials + 1; ++draw) world.random().next();
  EXPECT_EQ(next, world.random().next());
}

TEST(SamplerDuplicates, ClearSamplesForgetsThePreviousConstraint) {
  SampleWorld world;
  const PlotList& plots = world.addPairSet(kPlotBufferSetName, {"A", "B"}, {{0, 1, 50.0}});
  Sampler sampler(SamplerOptions{5, 2, false, false}, world.random());
  std::ostringstream report;
  for (int constraint = 0; constraint < 3; ++constraint) {
    sampler.clearSamples();
    EXPECT_NO_THROW(drawSample(world, sampler, 10.0, OUTSIDE));
    EXPECT_EQ(sortedSelection(plots), (std::vector<std::string>{"A", "B"}));
  }
  // The history holds the last constraint's sample only, sorted by plot.
  sampler.report(report);
  EXPECT_EQ(report.str(), "1. [A,B]\n");
  sampler.clearSamples();
  std::ostringstream empty;
  sampler.report(empty);
  EXPECT_EQ(empty.str(), "");
}

// Nothing is ever excluded, so every call takes free plots until fewer than
// maximum - 1 are left; a sample one plot short still passes.
TEST(SamplerUnique, PlotsAreUsedUpAndAShortSampleEndsTheRun) {
  struct Case {
    std::size_t plots;
    std::uint16_t maximum;
    std::vector<std::size_t> sizes;  // of the calls that succeed
  };
  const Case cases[] = {{4, 2, {2, 2}}, {5, 3, {3, 2}}, {8, 3, {3, 3, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plots << " plots, maximum " << c.maximum);
    SampleWorld world;
    const PlotList& plots =
        world.addPairSet(kPlotBufferSetName, numberedIds(c.plots), evenPairs(c.plots, 50.0));
    Sampler sampler(SamplerOptions{.maximum_plots = c.maximum,
                                 .duplicates_allowed = false,
                                 .unique_enforce = true},
                  world.random());
    world.random().seed(17);
    std::set<std::string> used;
    for (std::size_t size : c.sizes) {
      drawSample(world, sampler, 10.0, OUTSIDE);
      const std::vector<std::string> ids = selectedIds(plots);
      EXPECT_EQ(ids.size(), size);
      for (const std::string& id : ids) EXPECT_TRUE(used.insert(id).second) << id << " reused";
    }
    const LogCapture log;
    EXPECT_EQ(failureOf([&] { drawSample(world, sampler, 10.0, OUTSIDE); }),
              "TavioException: Sampler::sampleByDistance() could not find unique sample for "
              "distance '10.000000'");
    EXPECT_THAT(log.lines(), Contains("ERROR Sampling aborted after " +
                                      std::to_string(c.sizes.size()) + " iterations."));
  }
}

// Plot-Plot data: kind 2 samples the predictor set (which 0) or the response
// set (which 1), and both samples enter one history, so in unique mode the
// response sample avoids the predictor sample's ids.
TEST(SamplerPlotPlot, WhichChoosesTheSetAndUniqueModeSpansBothSets) {
  SampleWorld world;
  const std::vector<std::string> ids = {"A", "B", "C", "D"};
  const std::vector<std::pair<double, double>> points = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
  const PlotList& predictors = world.addCoordinateSet(kPlotPlotPredictorSetName, ids, points);
  const PlotList& responses = world.addCoordinateSet(kPlotPlotResponseSetName, ids, points);
  Sampler sampler(
      SamplerOptions{.maximum_plots = 2, .duplicates_allowed = false, .unique_enforce = true},
      world.random());
  world.random().seed(23);

  drawSample(world, sampler, 10.0, OUTSIDE, PlotSetType::kPlotPlot, PlotRole::kPredictor);
  const std::vector<std::string> taken = selectedIds(predictors);
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_TRUE(selectedIds(responses).empty());

  drawSample(world, sampler, 10.0, OUTSIDE, PlotSetType::kPlotPlot, PlotRole::kResponse);
  const std::vector<std::string> answered = selectedIds(responses);
  EXPECT_EQ(answered.size(), 2u);
  for (const std::string& id : answered) EXPECT_THAT(taken, ::testing::Not(Contains(id)));
  EXPECT_EQ(selectedIds(predictors), taken);
}

// The response set runs out first: its third sample finds no free plot and
// ends the run, while the predictor set still has plots to spare.
TEST(SamplerPlotPlot, UniqueModeEndsTheRunWhenTheResponseSetIsUsedUp) {
  SampleWorld world;
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 8; ++i) points.emplace_back(100.0 * i, 0.0);
  world.addCoordinateSet(kPlotPlotPredictorSetName, numberedIds(8), points);
  const PlotList& responses = world.addCoordinateSet(
      kPlotPlotResponseSetName, {"R1", "R2", "R3"}, {{0, 0}, {100, 0}, {200, 0}});
  Sampler sampler(SamplerOptions{.maximum_plots = 2,
                                 .duplicates_allowed = false,
                                 .unique_enforce = true},
                  world.random());
  world.random().seed(29);
  std::vector<std::size_t> response_sizes;
  for (int iteration = 0; iteration < 2; ++iteration) {
    drawSample(world, sampler, 10.0, OUTSIDE, PlotSetType::kPlotPlot, PlotRole::kPredictor);
    drawSample(world, sampler, 10.0, OUTSIDE, PlotSetType::kPlotPlot, PlotRole::kResponse);
    response_sizes.push_back(selectedIds(responses).size());
  }
  EXPECT_THAT(response_sizes, ElementsAre(2u, 1u)) << "one plot short still passes";

  drawSample(world, sampler, 10.0, OUTSIDE, PlotSetType::kPlotPlot, PlotRole::kPredictor);
  const LogCapture log;
  EXPECT_EQ(failureOf([&] {
              drawSample(world, sampler, 10.0, OUTSIDE, PlotSetType::kPlotPlot,
                         PlotRole::kResponse);
            }),
            "TavioException: Sampler::sampleByDistance() could not find unique sample for "
            "distance '10.000000'");
  EXPECT_THAT(log.lines(), Contains("ERROR Sampling aborted after 5 iterations."));
}

TEST(SamplerLog, TraceLinesNameTheDistanceInSinglePrecisionAndTheSampleType) {
  struct Case {
    double d;
    SampleType sample_type;
    const char* start;
  };
  const Case cases[] = {
      {12.5, OUTSIDE, "DEBUG Sampler::sampleByDistance(12.500000,outside) ..."},
      {0.1, INSIDE, "DEBUG Sampler::sampleByDistance(0.100000,inside) ..."},
      {1e10 + 1, static_cast<SampleType>(7),
       "DEBUG Sampler::sampleByDistance(10000000000.000000,outside) ..."},
  };
  for (const Case& c : cases) {
    SampleWorld world;
    addThreePlots(world);
    Sampler sampler(SamplerOptions{}, world.random());
    const LogCapture log;
    drawSample(world, sampler, c.d, c.sample_type);
    EXPECT_THAT(log.lines(), ElementsAre(c.start, "DEBUG Sampler::sampleByDistance() DONE."));
  }
}

// Values a lookahead gave back are drawn again first, so a walk on a
// generator that holds some must draw through the generator itself: its
// samples are those of a generator that never gave anything back.
TEST(SamplerDraws, ValuesGivenBackAreDrawnFirst) {
  std::vector<PairEntry> pairs;
  for (std::size_t a = 0; a < 12; ++a) {
    for (std::size_t b = a + 1; b < 12; ++b) {
      pairs.push_back({a, b, static_cast<double>((7 * a + 3 * b) % 20)});
    }
  }
  for (const SampleType side : {OUTSIDE, INSIDE}) {
    SampleWorld plain_world;
    SampleWorld ahead_world;
    const auto ids = numberedIds(12);
    const PlotList& plain_plots = plain_world.addMatrixSet(kPlotBufferSetName, ids, pairs);
    const PlotList& ahead_plots = ahead_world.addMatrixSet(kPlotBufferSetName, ids, pairs);
    RandomGenerator plain(77);
    RandomGenerator ahead(77);
    RandomLookahead lookahead;
    lookahead.begin(ahead);
    for (int k = 0; k < 5; ++k) lookahead.drawBelow(1000);
    lookahead.end(0);
    ASSERT_FALSE(ahead.drawsPlainly());
    Sampler plain_sampler(SamplerOptions{.maximum_plots = 6}, plain);
    Sampler ahead_sampler(SamplerOptions{.maximum_plots = 6}, ahead);
    for (int sample = 0; sample < 6; ++sample) {
      drawSample(plain_world, plain_sampler, 10.0, side);
      drawSample(ahead_world, ahead_sampler, 10.0, side);
      ASSERT_EQ(selectedIds(ahead_plots), selectedIds(plain_plots)) << "sample " << sample;
    }
    EXPECT_TRUE(ahead.drawsPlainly());
  }
}

TEST(SamplerEdges, EmptyPlotListGivesAnEmptySampleEvenInUniqueMode) {
  SampleWorld world;
  world.addPairSet(kPlotBufferSetName, {}, {});
  Sampler sampler(
      SamplerOptions{.maximum_plots = 3, .duplicates_allowed = false, .unique_enforce = true},
      world.random());
  std::ostringstream report;
  EXPECT_NO_THROW(drawSample(world, sampler, 10.0, OUTSIDE));
  EXPECT_NO_THROW(drawSample(world, sampler, 10.0, OUTSIDE));
  sampler.report(report);
  EXPECT_EQ(report.str(), "1. []\n2. []\n");
}

}  // namespace
}  // namespace tavio::test
