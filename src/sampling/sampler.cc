#include "sampling/sampler.h"

#include <algorithm>
#include <functional>

#include "model/constraint.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "run_control/logging.h"
#include "run_control/random.h"
#include "run_control/tavio_exception.h"
#include "run_control/tavio_registry.h"

namespace tavio {

namespace {

constexpr std::string_view kNoUniqueSample =
    "Sampler::sampleByDistance() could not find unique sample for distance '";

// Order-sensitive hash of a sample's plot identities.
std::size_t hashSample(std::span<const Plot* const> plots) {
  std::size_t hash = plots.size();
  for (const Plot* plot : plots) {
    hash ^= std::hash<const Plot*>{}(plot) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

void logAbort(std::size_t samples) {
  Logging::error("Sampling aborted after ", int_to_text(static_cast<long long>(samples)),
                 " iterations.");
}

}  // namespace

Sampler::Sampler(TavioRegistry& registry) : Sampler(registry, kDefaultMaximumPlots) {}

Sampler::Sampler(TavioRegistry& registry, std::uint16_t maximum_plots)
    : Sampler(registry, maximum_plots, false, false) {}

Sampler::Sampler(TavioRegistry& registry, std::uint16_t maximum_plots, bool duplicates_allowed,
                 bool unique_enforce)
    : Sampler(registry, maximum_plots, kDefaultRetrials, duplicates_allowed, unique_enforce) {}

Sampler::Sampler(TavioRegistry& registry, std::uint16_t maximum_plots, int retrials,
                 bool duplicates_allowed, bool unique_enforce)
    : registry_(registry),
      maximum_plots_(maximum_plots),
      retrials_(retrials),
      duplicates_allowed_(duplicates_allowed),
      unique_enforce_(unique_enforce) {
  registry_.setSampler(*this);
}

void Sampler::clearSamples() {
  entries_.clear();
  starts_.clear();
  indexed_samples_ = 0;
  used_ids_.clear();
  sample_numbers_.clear();
}

void Sampler::sampleByDistance(double d, int sample_type, int which, int kind) {
  const std::string d_text = float_to_text(static_cast<float>(d));
  Logging::debug("Sampler::sampleByDistance(", d_text, ",",
                 sample_type == INSIDE ? "inside" : "outside", ") ...");
  PlotSet& plot_set = findPlotSet(which, kind);
  PlotList& plots = *plot_set.getPlots();

  indexEarlierSamples();
  starts_.push_back(entries_.size());
  for (std::uint32_t trial = 1;; ++trial) {
    entries_.resize(starts_.back());
    const std::size_t taken = walk(plots, plot_set.getDistances(), d, sample_type);
    if (unique_enforce_) {
      // A sample one plot short of the maximum still passes.
      if (plots.size() > 0 &&
          static_cast<long long>(taken) < static_cast<long long>(maximum_plots_) - 1) {
        logAbort(starts_.size() - 1);
        throw TavioException(kNoUniqueSample, d_text, "'", "");
      }
      break;
    }
    if (duplicates_allowed_) break;
    if (trial > static_cast<std::uint32_t>(retrials_)) {
      logAbort(starts_.size());
      throw TavioException(kNoUniqueSample, d_text, "' after number of trials ",
                           int_to_text(retrials_));
    }
    std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(starts_.back()), entries_.end(),
              [](const Plot* a, const Plot* b) { return a->getIndex() < b->getIndex(); });
    if (!repeatsEarlierSample()) break;
  }
  writeFlags(plots);
  Logging::debug("Sampler::sampleByDistance() DONE.");
}

PlotSet& Sampler::findPlotSet(int which, int kind) const {
  const std::string_view name = kind == 1    ? kPlotBufferSetName
                                : which != 0 ? kPlotPlotResponseSetName
                                             : kPlotPlotPredictorSetName;
  const PlotSetList* sets = registry_.getPlotSetList();
  PlotSet* plot_set = sets == nullptr ? nullptr : sets->getPlotSet(name);
  if (plot_set == nullptr || plot_set->getPlots() == nullptr) {
    throw TavioException("Sampler::sampleByDistance() cannot find PlotSet '", name, "'", "");
  }
  return *plot_set;
}

void Sampler::indexEarlierSamples() {
  for (; indexed_samples_ < starts_.size(); ++indexed_samples_) {
    const auto plots = sample(indexed_samples_);
    if (unique_enforce_) {
      for (const Plot* plot : plots) used_ids_.insert(plot->getId());
    }
    if (checksDuplicates()) sample_numbers_.emplace(hashSample(plots), indexed_samples_);
  }
}

std::size_t Sampler::walk(PlotList& plots, DistanceList* distances, double d, int sample_type) {
  const std::size_t n = plots.size();
  if (selection_.size() != n) selection_ = PlotSelection(n);
  selection_.selectAll();
  // `selection_` holds the plots not yet visited that are still selectable;
  // the walk ends when none is left or the sample is full.
  std::size_t selectable = n;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < n && selectable > 0 && taken < maximum_plots_; ++i) {
    plots.swapPositions(i, i + static_cast<std::size_t>(random_below(static_cast<int>(n - i))));
    const Plot& plot = plots.at(i);
    const std::size_t index = plot.getIndex();
    if (!selection_.isSelected(index)) continue;
    selection_.deselect(index);
    if (distances != nullptr) distances->exclude(index, d, sample_type, selection_);
    selectable = selection_.count();
    // Unique mode takes back a plot whose id an earlier sample used; what
    // its exclusion step ruled out stays ruled out.
    if (unique_enforce_ && used_ids_.contains(plot.getId())) continue;
    entries_.push_back(&plot);
    ++taken;
  }
  return taken;
}

bool Sampler::repeatsEarlierSample() const {
  const auto current = currentSample();
  const auto [first, last] = sample_numbers_.equal_range(hashSample(current));
  return std::any_of(first, last, [&](const auto& entry) {
    const auto earlier = sample(entry.second);
    return std::equal(earlier.begin(), earlier.end(), current.begin(), current.end());
  });
}

void Sampler::writeFlags(PlotList& plots) {
  selection_.clear();
  for (const Plot* plot : currentSample()) selection_.select(plot->getIndex());
  plots.applySelection(selection_);
}

std::span<const Plot* const> Sampler::sample(std::size_t number) const {
  const std::size_t begin = starts_[number];
  const std::size_t end = number + 1 < starts_.size() ? starts_[number + 1] : entries_.size();
  return std::span<const Plot* const>(entries_).subspan(begin, end - begin);
}

void Sampler::report(std::ostream& out) const {
  for (std::size_t number = 0; number < starts_.size(); ++number) {
    out << number + 1 << ". [";
    const char* separator = "";
    for (const Plot* plot : sample(number)) {
      out << separator << plot->getId();
      separator = ",";
    }
    out << "]\n";
  }
}

}  // namespace tavio
