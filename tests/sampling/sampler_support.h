// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the sampler tests: plot sets built in memory through the model
// classes (a plot set list and the generator the samplers draw from), the lines the log receives,
// and the checks every drawn sample must pass.
#ifndef TAVIO_TESTS_SAMPLING_SAMPLER_SUPPORT_H_
#define TAVIO_TESTS_SAMPLING_SAMPLER_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/logging.h"
#include "base/random.h"
#include "model/coordinate_kind.h"
#include "model/exclusion_source.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "support/test_log.h"

namespace tavio::test {

// One pair entry: the stable numbers of the two plots, in the order the
// entry names them, and their distance.
struct PairEntry {
  std::size_t first;
  std::size_t second;
  double distance;
};

// A plot set list, to which plot sets are added by name, and a generator.
class SampleWorld {
 public:
  // The generator the samplers of the test draw from.
  RandomGenerator& random() { return random_; }
  // The plot list of a set added before.
  const PlotList& plots(std::string_view name) const;
  // The set of `name`, or of `type` and `role`, added before; throws
  // std::logic_error when there is none.
  PlotSet& set(std::string_view name) const;
  PlotSet& set(PlotSetType type, PlotRole role) const { return set(plotSetName(type, role)); }

  // A plot set whose distances come from `pairs` (a pair list, as built from
  // a distance matrix). Pairs not listed have no entry.
  PlotList& addPairSet(std::string_view name, const std::vector<std::string>& ids,
                       const std::vector<PairEntry>& pairs);
  // A plot set whose distances come from `pairs` as a distance matrix gives
  // them: every pair of distinct plots exactly once, the earlier plot first,
  // held as one dense triangle.
  PlotList& addMatrixSet(std::string_view name, const std::vector<std::string>& ids,
                         const std::vector<PairEntry>& pairs);
  // A plot set with coordinates of `kind` whose distances are computed from
  // them; of the Plot-Buffer kind when `name` is "Plot_Buffer".
  PlotList& addCoordinateSet(std::string_view name, const std::vector<std::string>& ids,
                             const std::vector<std::pair<double, double>>& points,
                             CoordinateKind kind = CoordinateKind::kPlanar);

  // The distance between two stable numbers of a set, or nullopt without an
  // entry.
  std::optional<double> distance(std::string_view name, std::size_t a, std::size_t b) const;

 private:
  struct Distances {
    std::string name;
    std::size_t size;
    std::vector<std::optional<double>> matrix;  // size x size
  };
  const Distances& distancesOf(std::string_view name) const;

  RandomGenerator random_;
  PlotSetList sets_;
  std::vector<Distances> distances_;
};

// Stable numbers of the selected plots.
std::set<std::size_t> selectedIndices(const PlotList& plots);
// Ids of the selected plots, in list order.
std::vector<std::string> selectedIds(const PlotList& plots);

// Checks that the selected plots of set `name` form a valid sample under d:
// every pair of plots with different ids and a distance entry lies farther
// apart (OUTSIDE) or closer together (INSIDE) than d, at most
// `maximum` plots, and, when
// `maximal` is set and the sample is below the maximum, no other plot could
// have joined (plots with distinct ids assumed). Adds a test failure
// otherwise.
void expectValidSample(const SampleWorld& world, std::string_view name, double d,
                       SampleType sample_type, std::uint16_t maximum, bool maximal);

// Lowers the log level while samples are drawn in bulk: the sampler's two
// trace lines per sample would otherwise dominate the run time.
class QuietLog {
 public:
  QuietLog() : level_(Logging::level()) { Logging::set_level(LogLevel::kInfo); }
  ~QuietLog() { Logging::set_level(level_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  LogLevel level_;
};

// An exclusion source that only forwards to another one, so that the
// sampler treats the plots as it treats any source it has no special walk
// for.
class ForwardingSource final : public ExclusionSource {
 public:
  explicit ForwardingSource(std::unique_ptr<ExclusionSource> target)
      : target_(std::move(target)) {}

  void exclude(std::size_t taken_index, double d, SampleType side,
               PlotSelection& selection) override {
    target_->exclude(taken_index, d, side, selection);
  }
  double distance(std::size_t first, std::size_t second) const override {
    return target_->distance(first, second);
  }
  void sampleDistances(std::span<const std::size_t> numbers,
                       std::span<double> matrix) const override {
    target_->sampleDistances(numbers, matrix);
  }

 private:
  std::unique_ptr<ExclusionSource> target_;
};

using testing_support::LogCapture;

}  // namespace tavio::test

#endif  // TAVIO_TESTS_SAMPLING_SAMPLER_SUPPORT_H_
