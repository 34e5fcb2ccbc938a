// SPDX-License-Identifier: GPL-3.0-or-later
// The sampler against a straightforward implementation of its algorithm: one
// global pair list sorted by distance and walked for every exclusion
// (comparing ids), plot flags, a full shuffle step at every position (OUTSIDE)
// or a draw by rank among all plots still selected (INSIDE), and a history
// scanned in full. Both draw from a generator of their own; given the
// same seed they must make the same decisions, call after call.
//
// The reference skips the shuffle steps once the rest of the walk can change
// nothing (sample full, or no selectable plot left in the unvisited part of
// the list): those steps would only reorder plots that end deselected, which
// no caller can observe, and skipping them keeps both implementations on the
// same random stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/random.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/distance.h"
#include "model/geodesic_distance.h"
#include "model/plot.h"
#include "sampling/sampler.h"
#include "sampling/sampler_support.h"

namespace tavio::test {
namespace {

struct Settings {
  std::uint16_t maximum;
  int retrials;
  bool duplicates_allowed;
  bool unique_enforce;
};

class ReferenceSampler {
 public:
  ReferenceSampler(std::vector<std::string> ids, std::vector<PairEntry> pairs, Settings settings,
                   RandomGenerator& random)
      : random_(random),
        ids_(std::move(ids)),
        pairs_(std::move(pairs)),
        settings_(settings),
        selected_(ids_.size(), false) {
    for (std::size_t i = 0; i < ids_.size(); ++i) order_.push_back(i);
  }

  void clearSamples() { history_.clear(); }

  // Draws one sample; returns the exception text of an abort, else "".
  std::string sample(double d, SampleType sample_type) {
    const std::string d_text = float_to_text(static_cast<float>(d));
    const std::string no_unique =
        "TavioException: Sampler::sampleByDistance() could not find unique sample for distance '" +
        d_text + "'";
    const std::size_t n = order_.size();
    history_.emplace_back();
    std::vector<std::size_t>& current = history_.back();
    for (std::uint32_t trial = 1;; ++trial) {
      current.clear();
      std::fill(selected_.begin(), selected_.end(), true);
      const int count = sample_type == OUTSIDE ? walkInOrder(d) : drawInside(d);
      if (settings_.unique_enforce && n > 0 && count < static_cast<int>(settings_.maximum) - 1) {
        return no_unique;
      }
      if (settings_.duplicates_allowed || settings_.unique_enforce) return "";
      if (trial > static_cast<std::uint32_t>(settings_.retrials)) {
        return no_unique + " after number of trials " + std::to_string(settings_.retrials);
      }
      std::sort(current.begin(), current.end());
      if (std::find(history_.begin(), history_.end() - 1, current) == history_.end() - 1) {
        return "";
      }
    }
  }

  // OUTSIDE: a shuffle step at every position, taking each plot still
  // selected; returns the plots taken.
  int walkInOrder(double d) {
    const std::size_t n = order_.size();
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (count < settings_.maximum && anySelectedFrom(i)) {
        std::swap(order_[i],
                  order_[i + static_cast<std::size_t>(random_.below(static_cast<int>(n - i)))]);
      }
      const std::size_t p = order_[i];
      if (!selected_[p]) continue;
      if (count < settings_.maximum) {
        count += take(p, d, OUTSIDE);
      } else {
        selected_[p] = false;
      }
    }
    return count;
  }

  // INSIDE: the first position by a shuffle step, then each further take
  // drawn by rank among the plots still selected, in stable-number order,
  // and moved to the next position.
  int drawInside(double d) {
    const std::size_t n = order_.size();
    if (n == 0 || settings_.maximum == 0) return 0;
    std::swap(order_[0], order_[static_cast<std::size_t>(random_.below(static_cast<int>(n)))]);
    int count = take(order_[0], d, INSIDE);
    for (std::size_t position = 1; count < settings_.maximum; ++position) {
      std::vector<std::size_t> selectable;
      for (std::size_t p = 0; p < n; ++p) {
        if (selected_[p]) selectable.push_back(p);
      }
      if (selectable.empty()) break;
      const std::size_t p =
          selectable[static_cast<std::size_t>(random_.below(static_cast<int>(selectable.size())))];
      std::swap(order_[position], *std::find(order_.begin(), order_.end(), p));
      count += take(p, d, INSIDE);
    }
    return count;
  }

  // Takes plot p: deselects it and what it rules out, and keeps it in the
  // sample unless unique mode finds its id in an earlier sample. Returns
  // the plots kept (0 or 1).
  int take(std::size_t p, double d, SampleType sample_type) {
    selected_[p] = false;
    exclude(p, d, sample_type);
    history_.back().push_back(p);
    if (settings_.unique_enforce && currentSharesAnIdWithAnEarlierSample()) {
      history_.back().pop_back();
      return 0;
    }
    return 1;
  }

  const std::vector<std::size_t>& order() const { return order_; }
  std::set<std::size_t> lastSample() const {
    return std::set<std::size_t>(history_.back().begin(), history_.back().end());
  }
  std::string report() const {
    std::ostringstream out;
    for (std::size_t k = 0; k < history_.size(); ++k) {
      out << k + 1 << ". [";
      for (std::size_t j = 0; j < history_[k].size(); ++j) {
        out << (j == 0 ? "" : ",") << ids_[history_[k][j]];
      }
      out << "]\n";
    }
    return out.str();
  }

 private:
  bool anySelectedFrom(std::size_t position) const {
    return std::any_of(order_.begin() + static_cast<std::ptrdiff_t>(position), order_.end(),
                       [this](std::size_t p) { return selected_[p]; });
  }

  // The pair list walk: sorted ascending for OUTSIDE, descending otherwise,
  // up to the threshold; the partner of a plot with p's id is deselected.
  void exclude(std::size_t p, double d, SampleType sample_type) {
    const bool outside = sample_type == OUTSIDE;
    std::sort(pairs_.begin(), pairs_.end(), [outside](const PairEntry& a, const PairEntry& b) {
      return outside ? a.distance < b.distance : a.distance > b.distance;
    });
    for (const PairEntry& pair : pairs_) {
      if (outside ? pair.distance > d : pair.distance < d) break;
      if (ids_[p] == ids_[pair.first]) {
        selected_[pair.second] = false;
      } else if (ids_[p] == ids_[pair.second]) {
        selected_[pair.first] = false;
      }
    }
  }

  bool currentSharesAnIdWithAnEarlierSample() const {
    for (std::size_t mine : history_.back()) {
      for (std::size_t k = 0; k + 1 < history_.size(); ++k) {
        for (std::size_t other : history_[k]) {
          if (ids_[mine] == ids_[other]) return true;
        }
      }
    }
    return false;
  }

  RandomGenerator& random_;
  std::vector<std::string> ids_;
  std::vector<PairEntry> pairs_;
  Settings settings_;
  std::vector<bool> selected_;
  std::vector<std::size_t> order_;
  std::vector<std::vector<std::size_t>> history_;
};

// What one call left behind.
struct Outcome {
  std::string failure;
  std::vector<std::size_t> order;  // stable numbers by position
  std::set<std::size_t> sample;
  std::string report;
};

// Where the distances come from: a pair list (Plot-Buffer data from a
// matrix, or from a matrix whose exclusion rows are sparse: plots on a line
// in random order, or at random distances mostly far beyond every
// threshold), planar or
// longitude/latitude coordinates of Plot-Plot data, or coordinates of
// Plot-Buffer data (planar and longitude/latitude by turns).
enum class Source { kPairs, kMatrix, kSparseMatrix, kPlanar, kLonLat, kPlotBufferCoordinates };

// Random plot data with repeated ids and ties: either a pair list with
// small integer distances (some pairs missing, both orientations) or plots
// on a small lattice whose distances come from the coordinates: planar
// integers, or longitudes and latitudes by the north pole or across the
// antimeridian. Large data (65 to 164 plots) spreads the selections over
// several 64-bit words.
struct Data {
  std::vector<std::string> ids;
  std::vector<PairEntry> pairs;                   // as the reference sees them
  std::vector<std::pair<double, double>> points;  // empty for a pair list
  CoordinateKind kind = CoordinateKind::kPlanar;
  bool plot_buffer = false;
  std::vector<double> thresholds;                 // values d takes, ties included
  bool distinct_ids;
  bool matrix = false;  // every pair once, the earlier plot first, as a matrix gives them
};

// Lattice points by the north pole or across the antimeridian, and
// thresholds at some of their geodesic distances.
void addLonLatPoints(std::mt19937& rng, std::size_t n, unsigned scale, Data& data) {
  const bool pole = rng() % 2 == 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = static_cast<double>(rng() % (5 * scale));
    const double b = static_cast<double>(rng() % (5 * scale));
    const double lon = pole ? a * 45 : 359.99 + a * 0.005;
    data.points.emplace_back(std::fmod(lon, 360) - 180,
                             pole ? 90 - b * 0.01 : b * 0.005);
  }
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      data.pairs.push_back({a, b,
                            geodesicDistance(data.points[a].first, data.points[a].second,
                                             data.points[b].first, data.points[b].second)});
    }
  }
  std::vector<double> distances;
  for (const PairEntry& pair : data.pairs) distances.push_back(pair.distance);
  std::sort(distances.begin(), distances.end());
  for (std::size_t k = 0; k < distances.size(); k += 1 + distances.size() / 5) {
    data.thresholds.push_back(distances[k]);
  }
}

Data randomData(std::mt19937& rng, Source source, bool large) {
  const bool sparse = source == Source::kSparseMatrix;
  const bool matrix = source == Source::kMatrix || sparse;
  const unsigned spread = sparse ? 800 : 8;
  const bool coordinates = source != Source::kPairs && !matrix;
  Data data;
  data.matrix = matrix;
  // A line of 200 or more plots spans four words, so that a row of its
  // neighbours is kept as a list.
  const std::size_t n = !large ? 2 + rng() % 14 : sparse ? 200 + rng() % 60 : 65 + rng() % 100;
  // Grid side and distance range grow with the data, so that samples of
  // large data hold more than a handful of plots.
  const unsigned scale = large ? 4 : 1;
  const std::size_t id_range = rng() % 2 == 0 ? n : std::max<std::size_t>(1, n - n / 3);
  std::set<std::string> distinct;
  for (std::size_t i = 0; i < n; ++i) {
    data.ids.push_back("Q" + std::to_string(id_range == n ? i : rng() % id_range));
    distinct.insert(data.ids.back());
  }
  data.distinct_ids = distinct.size() == n;
  data.plot_buffer = source == Source::kPlotBufferCoordinates;
  if (source == Source::kLonLat || (data.plot_buffer && rng() % 2 == 0)) {
    data.kind = CoordinateKind::kLonLat;
    addLonLatPoints(rng, n, scale, data);
  } else if (coordinates) {
    for (std::size_t i = 0; i < n; ++i) {
      data.points.emplace_back(static_cast<double>(rng() % (5 * scale)),
                               static_cast<double>(rng() % (5 * scale)));
    }
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = a + 1; b < n; ++b) {
        data.pairs.push_back({a, b,
                              planarDistance(data.points[a].first, data.points[a].second,
                                             data.points[b].first, data.points[b].second)});
      }
    }
    const double k = scale;
    data.thresholds = {k, planarDistance(0, 0, k, k), 2 * k, planarDistance(0, 0, k, 2 * k), 3 * k};
  } else if (sparse && large) {
    std::vector<double> place(n);
    for (std::size_t i = 0; i < n; ++i) place[i] = static_cast<double>(i);
    std::shuffle(place.begin(), place.end(), rng);
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = a + 1; b < n; ++b) data.pairs.push_back({a, b, std::abs(place[a] - place[b])});
    }
    data.thresholds = {1.0};
  } else {
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = a + 1; b < n; ++b) {
        if (!matrix && rng() % 10 == 0) continue;
        const double distance = 1.0 + static_cast<double>(rng() % (spread * scale));
        if (matrix || rng() % 2 == 0) {
          data.pairs.push_back({a, b, distance});
        } else {
          data.pairs.push_back({b, a, distance});
        }
      }
    }
    for (const double threshold : {1.0, 2.0, 3.0, 4.5, 6.0, 8.0}) {
      data.thresholds.push_back(threshold * scale);
    }
  }
  return data;
}

bool isPlotBuffer(const Data& data) { return data.points.empty() || data.plot_buffer; }

std::string_view setName(const Data& data) {
  return isPlotBuffer(data) ? kPlotBufferSetName : kPlotPlotPredictorSetName;
}

constexpr int kCalls = 14;
constexpr int kClearAfter = 7;

std::vector<Outcome> runSampler(const Data& data, const Settings& settings, double d,
                                SampleType sample_type, std::uint32_t seed) {
  SampleWorld world;
  const std::string_view name = setName(data);
  const PlotList& plots = data.points.empty()
                              ? (data.matrix ? world.addMatrixSet(name, data.ids, data.pairs)
                                             : world.addPairSet(name, data.ids, data.pairs))
                              : world.addCoordinateSet(name, data.ids, data.points, data.kind);
  Sampler sampler(SamplerOptions{settings.maximum, settings.retrials, settings.duplicates_allowed,
                                 settings.unique_enforce},
                  world.random());
  const PlotSetType kind = isPlotBuffer(data) ? PlotSetType::kPlotBuffer : PlotSetType::kPlotPlot;
  const DistanceConstraint constraint("DISTANCE", d, 1.0, sample_type);
  world.random().seed(seed);
  std::vector<Outcome> outcomes;
  for (int call = 0; call < kCalls; ++call) {
    if (call == kClearAfter) sampler.clearSamples();
    Outcome outcome;
    testing::internal::CaptureStdout();
    try {
      sampler.sample(constraint, world.set(kind, PlotRole::kPredictor));
    } catch (const TavioException& e) {
      outcome.failure = e.what();
    }
    testing::internal::GetCapturedStdout();
    for (std::size_t position = 0; position < plots.size(); ++position) {
      outcome.order.push_back(plots.at(position).getIndex());
    }
    std::ostringstream report;
    sampler.report(report);
    outcome.report = report.str();
    if (!outcome.failure.empty()) {
      outcomes.push_back(std::move(outcome));
      break;
    }
    outcome.sample = selectedIndices(plots);
    expectValidSample(world, name, d, sample_type, settings.maximum,
                      data.distinct_ids && !settings.unique_enforce);
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

std::vector<Outcome> runReference(const Data& data, const Settings& settings, double d,
                                  SampleType sample_type, std::uint32_t seed) {
  RandomGenerator random(seed);
  ReferenceSampler reference(data.ids, data.pairs, settings, random);
  std::vector<Outcome> outcomes;
  for (int call = 0; call < kCalls; ++call) {
    if (call == kClearAfter) reference.clearSamples();
    Outcome outcome;
    outcome.failure = reference.sample(d, sample_type);
    outcome.order = reference.order();
    outcome.report = reference.report();
    if (outcome.failure.empty()) outcome.sample = reference.lastSample();
    const bool failed = !outcome.failure.empty();
    outcomes.push_back(std::move(outcome));
    if (failed) break;
  }
  return outcomes;
}

void compareOnRandomData(Source source, std::uint32_t data_seed) {
  std::mt19937 rng(data_seed);
  int aborted = 0;
  for (int round = 0; round < 150; ++round) {
    const Data data = randomData(rng, source, round % 10 == 9);
    const double d = data.thresholds[rng() % data.thresholds.size()];
    const SampleType sample_type = rng() % 2 == 0 ? OUTSIDE : INSIDE;
    const std::uint16_t maxima[] = {1, 2, 3, 5, 65535};
    const std::uint16_t maximum = maxima[rng() % 5];
    const int mode = round % 3;
    const Settings settings{maximum, static_cast<int>(rng() % 8), mode == 0, mode == 2};
    const std::uint32_t seed = rng();
    SCOPED_TRACE(testing::Message()
                 << "round " << round << ": " << data.ids.size() << " plots, d " << d << ", type "
                 << static_cast<int>(sample_type) << ", maximum " << maximum << ", mode " << mode);
    const std::vector<Outcome> mine = runSampler(data, settings, d, sample_type, seed);
    const std::vector<Outcome> expected = runReference(data, settings, d, sample_type, seed);
    ASSERT_EQ(mine.size(), expected.size());
    for (std::size_t call = 0; call < mine.size(); ++call) {
      SCOPED_TRACE(testing::Message() << "call " << call);
      EXPECT_EQ(mine[call].failure, expected[call].failure);
      EXPECT_EQ(mine[call].order, expected[call].order);
      EXPECT_EQ(mine[call].sample, expected[call].sample);
      EXPECT_EQ(mine[call].report, expected[call].report);
    }
    aborted += mine.back().failure.empty() ? 0 : 1;
  }
  // The rounds must reach the aborts as well as long runs of samples.
  EXPECT_GT(aborted, 10);
  EXPECT_LT(aborted, 140);
}

TEST(SamplerDifferential, PairListsWithTiesAndRepeatedIdsMatchTheReference) {
  compareOnRandomData(Source::kPairs, 2024);
}

TEST(SamplerDifferential, MatrixListsWithTiesAndRepeatedIdsMatchTheReference) {
  compareOnRandomData(Source::kMatrix, 2718);
}

TEST(SamplerDifferential, SparseMatrixListsWithTiesAndRepeatedIdsMatchTheReference) {
  compareOnRandomData(Source::kSparseMatrix, 2719);
}

TEST(SamplerDifferential, CoordinateListsWithTiesAndRepeatedIdsMatchTheReference) {
  compareOnRandomData(Source::kPlanar, 4242);
}

TEST(SamplerDifferential, LonLatCoordinateListsWithTiesAndRepeatedIdsMatchTheReference) {
  compareOnRandomData(Source::kLonLat, 1717);
}

TEST(SamplerDifferential, PlotBufferCoordinateListsWithTiesAndRepeatedIdsMatchTheReference) {
  compareOnRandomData(Source::kPlotBufferCoordinates, 3131);
}

}  // namespace
}  // namespace tavio::test
