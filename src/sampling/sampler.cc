// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampling/sampler.h"

#include <algorithm>
#include <functional>

#include "base/logging.h"
#include "base/random.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/exclusion_source.h"
#include "model/pair_exclusion_index.h"
#include "spatial/neighbour_queries.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"

namespace tavio {

namespace {

constexpr std::string_view kNoUniqueSample =
    "Sampler::sampleByDistance() could not find unique sample for distance '";

// Order-sensitive hash of a sample: its plot list and stable numbers.
std::size_t hashSample(const PlotList* plots, std::span<const std::uint32_t> indices) {
  std::size_t hash = std::hash<const PlotList*>{}(plots) ^ indices.size();
  for (std::uint32_t index : indices) {
    hash ^= index + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

bool anySelected(const PlotSelection& selection) {
  const auto words = selection.words();
  return std::any_of(words.begin(), words.end(), [](std::uint64_t word) { return word != 0; });
}

void logAbort(std::size_t samples) {
  Logging::error("Sampling aborted after ", int_to_text(static_cast<long long>(samples)),
                 " iterations.");
}

}  // namespace

Sampler::Sampler(const SamplerOptions& options, RandomGenerator& random)
    : options_(options), random_(random), neighbour_walk_(random) {}

void Sampler::clearSamples() {
  entries_.clear();
  entry_ids_.clear();
  starts_.clear();
  sample_lists_.clear();
  indexed_samples_ = 0;
  std::fill(used_ids_.begin(), used_ids_.end(), false);
  sample_numbers_.clear();
  trials_ = 0;
  duplicate_rejections_ = 0;
}

void Sampler::sample(const DistanceConstraint& constraint, PlotSet& plot_set) {
  const double d = constraint.getMultipliedDistance();
  const SampleType sample_type = constraint.getSampleType();
  Logging::debug("Sampler::sampleByDistance(", Decimals{static_cast<float>(d)}, ",",
                 sample_type == INSIDE ? "inside" : "outside", ") ...");
  PlotList& plots = *plot_set.getPlots();
  const std::span<const std::uint32_t> id_numbers = idNumbersOf(plots);

  indexEarlierSamples();
  starts_.push_back(entries_.size());
  sample_lists_.push_back(&plots);
  bool sorted = false;
  for (std::uint32_t trial = 1;; ++trial) {
    entries_.resize(starts_.back());
    ++trials_;
    const std::size_t taken = walk(plots, id_numbers, plot_set.getDistances(), d, sample_type);
    if (options_.unique_enforce) {
      // A sample one plot short of the maximum still passes.
      if (plots.size() > 0 &&
          static_cast<long long>(taken) < static_cast<long long>(options_.maximum_plots) - 1) {
        logAbort(starts_.size() - 1);
        throw TavioException(kNoUniqueSample, float_to_text(static_cast<float>(d)), "'");
      }
      break;
    }
    if (options_.duplicates_allowed) break;
    if (trial > static_cast<std::uint32_t>(options_.retrials)) {
      logAbort(starts_.size());
      throw TavioException(kNoUniqueSample, float_to_text(static_cast<float>(d)),
                           "' after number of trials ", int_to_text(options_.retrials));
    }
    // The walk takes plots at rising positions, so the sample is in list
    // order until it is sorted for the comparison.
    const auto current = currentSample();
    in_list_order_.assign(current.begin(), current.end());
    sorted = true;
    std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(starts_.back()), entries_.end());
    if (!repeatsEarlierSample()) break;
    ++duplicate_rejections_;
  }
  plots.selectExactly(sorted ? std::span<const std::uint32_t>(in_list_order_) : currentSample());
  Logging::debug("Sampler::sampleByDistance() DONE.");
}

std::span<const std::uint32_t> Sampler::idNumbersOf(const PlotList& plots) {
  if (!options_.unique_enforce) return {};
  std::vector<std::uint32_t>& numbers = list_id_numbers_[&plots];
  if (numbers.size() == plots.size()) return numbers;
  numbers.clear();
  for (std::size_t index = 0; index < plots.size(); ++index) {
    const auto number = static_cast<std::uint32_t>(id_numbers_.size());
    numbers.push_back(id_numbers_.try_emplace(plots.byIndex(index).getId(), number).first->second);
  }
  used_ids_.resize(id_numbers_.size(), false);
  return numbers;
}

void Sampler::indexEarlierSamples() {
  for (; indexed_samples_ < starts_.size(); ++indexed_samples_) {
    const std::size_t begin = starts_[indexed_samples_];
    const auto indices = historySample(indexed_samples_);
    if (options_.unique_enforce) {
      for (std::size_t entry = begin; entry < begin + indices.size(); ++entry) {
        used_ids_[entry_ids_[entry]] = true;
      }
    }
    if (checksDuplicates()) {
      sample_numbers_.emplace(hashSample(sample_lists_[indexed_samples_], indices),
                              indexed_samples_);
    }
  }
}

std::size_t Sampler::walk(PlotList& plots, std::span<const std::uint32_t> id_numbers,
                          ExclusionSource* distances, double d, SampleType sample_type) {
  const auto enter = [&](std::uint32_t index) { return this->enter(index, id_numbers); };
  const NeighbourQueries* queries = distances == nullptr ? nullptr : distances->neighbourQueries();
  if (queries != nullptr && d >= 0) {
    return neighbour_walk_.walk(plots, *queries, d, sample_type, options_.maximum_plots, enter);
  }
  const std::size_t n = plots.size();
  if (selection_.size() != n) selection_ = PlotSelection(n);
  selection_.selectAll();
  // Rows the walk applies itself, in the pass over the selection that also
  // tells what is left, when the source has them; else the source applies
  // its exclusions and the selection is counted afterwards.
  const PairExclusionIndex* rows =
      distances != nullptr && n > 0 && options_.maximum_plots > 0
          ? distances->exclusionRows(d, sample_type)
          : nullptr;
  if (rows != nullptr && rows->words() == selection_.words().size()) {
    // The words are held here, so that the walk keeps them in registers.
    const std::span<std::uint64_t> words = selection_.words();
    const auto deselect = [words](std::uint32_t index) {
      words[index / PlotSelection::kWordBits] &= ~PlotSelection::bit(index);
    };
    if (sample_type == OUTSIDE && rows->hasPartnerLists()) {
      // The walk keeps count of what is left, so sparse rows cost their
      // plots, not a pass over the selection.
      std::size_t left = n;
      return walkOutside(
          plots, enter,
          [&](std::uint32_t index) {
            deselect(index);
            left -= 1 + selection_.deselectEach(rows->plotPartners(index));
            return left > 0;
          },
          rows);
    }
    if (sample_type == OUTSIDE) {
      return walkOutside(
          plots, enter,
          [&](std::uint32_t index) {
            deselect(index);
            return clearAndTellAny(words, rows->plotRow(index));
          },
          rows);
    }
    return walkInside(plots, enter, [&](std::uint32_t index) {
      deselect(index);
      return selection_.deselectAllAndCount(rows->plotRow(index));
    });
  }
  const auto exclude = [&](std::uint32_t index) {
    selection_.deselect(index);
    if (distances != nullptr) distances->exclude(index, d, sample_type, selection_);
  };
  if (sample_type == OUTSIDE) {
    return walkOutside(plots, enter, [&](std::uint32_t index) {
      exclude(index);
      return anySelected(selection_);
    });
  }
  return walkInside(plots, enter, [&](std::uint32_t index) {
    exclude(index);
    return selection_.count();
  });
}

template <typename Walk>
std::size_t Sampler::withDraws(const Walk& walk) {
  if (!random_.drawsPlainly()) return walk(random_);
  RandomBurst burst(random_);
  return walk(burst);
}

// `selection_` holds the plots not yet visited that are still selectable;
// the walk ends when none is left or the sample is full. With `rows`, the
// draws of the coming visits are previewed, so that the exclusions of the
// plots they will visit are fetched while the visits in between are made.
// A swap in between may move another plot to a previewed position; that
// costs only a useless fetch.
template <typename Enter, typename Exclude>
std::size_t Sampler::walkOutside(PlotList& plots, const Enter& enter, const Exclude& exclude,
                                 const PairExclusionIndex* rows) {
  return withDraws([&](auto& draws) { return walkOutside(draws, plots, enter, exclude, rows); });
}

template <typename Draws, typename Enter, typename Exclude>
std::size_t Sampler::walkOutside(Draws& draws, PlotList& plots, const Enter& enter,
                                 const Exclude& exclude, const PairExclusionIndex* rows) {
  constexpr std::size_t kAhead = 8;
  const std::size_t n = plots.size();
  const PlotList::Exchanges order = plots.exchanges();
  bool selectable = n > 0;
  std::size_t taken = 0;
  RandomPreview preview(draws);
  std::size_t previewed = 0;
  for (std::size_t i = 0; i < n && selectable && taken < options_.maximum_plots; ++i) {
    for (; rows != nullptr && previewed < n && previewed <= i + kAhead; ++previewed) {
      rows->prefetch(order.indexAt(previewed + preview.index(n - previewed)));
    }
    const std::size_t j = i + draws.index(n - i);
    order.swapPositions(i, j);
    const std::uint32_t index = order.indexAt(i);
    if (!selection_.isSelected(index)) continue;
    selectable = exclude(index);
    if (enter(index)) ++taken;
  }
  return taken;
}

// In a uniform random order the next plot taken is the first one still
// selectable: a uniform draw among the selectable plots. After the first
// position, each take is drawn so, by rank in stable numbers, and moved to
// the next position of the order.
template <typename Enter, typename Exclude>
std::size_t Sampler::walkInside(PlotList& plots, const Enter& enter, const Exclude& exclude) {
  return withDraws([&](auto& draws) { return walkInside(draws, plots, enter, exclude); });
}

template <typename Draws, typename Enter, typename Exclude>
std::size_t Sampler::walkInside(Draws& draws, PlotList& plots, const Enter& enter,
                                const Exclude& exclude) {
  const std::size_t n = plots.size();
  if (n == 0 || options_.maximum_plots == 0) return 0;
  const PlotList::Exchanges order = plots.exchanges();
  order.swapPositions(0, draws.index(n));
  const std::uint32_t first = order.indexAt(0);
  std::size_t selectable = exclude(first);
  std::size_t taken = enter(first) ? 1 : 0;
  for (std::size_t position = 1; taken < options_.maximum_plots && selectable > 0; ++position) {
    const std::size_t index = selection_.nthSelected(draws.index(selectable));
    order.swapPositions(position, order.positionOf(index));
    selectable = exclude(static_cast<std::uint32_t>(index));
    if (enter(static_cast<std::uint32_t>(index))) ++taken;
  }
  return taken;
}

bool Sampler::enterId(std::uint32_t id_number) {
  // A plot whose id an earlier sample used is taken back; what its
  // exclusion step ruled out stays ruled out.
  if (used_ids_[id_number]) return false;
  entry_ids_.push_back(id_number);
  return true;
}

bool Sampler::repeatsEarlierSample() const {
  const PlotList* plots = sample_lists_.back();
  const auto current = currentSample();
  const auto [first, last] = sample_numbers_.equal_range(hashSample(plots, current));
  return std::any_of(first, last, [&](const auto& entry) {
    const auto earlier = historySample(entry.second);
    return sample_lists_[entry.second] == plots &&
           std::equal(earlier.begin(), earlier.end(), current.begin(), current.end());
  });
}

std::span<const std::uint32_t> Sampler::historySample(std::size_t number) const {
  const std::size_t begin = starts_[number];
  const std::size_t end = number + 1 < starts_.size() ? starts_[number + 1] : entries_.size();
  return std::span<const std::uint32_t>(entries_).subspan(begin, end - begin);
}

void Sampler::report(std::ostream& out) const {
  for (std::size_t number = 0; number < starts_.size(); ++number) {
    out << number + 1 << ". [";
    const char* separator = "";
    for (std::uint32_t index : historySample(number)) {
      out << separator << sample_lists_[number]->byIndex(index).getId();
      separator = ",";
    }
    out << "]\n";
  }
}

}  // namespace tavio
