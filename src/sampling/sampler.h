// SPDX-License-Identifier: GPL-3.0-or-later
// The Sampler draws, for one iteration, a random sample of plots from a plot
// set such that every two plots of the sample lie farther apart than a
// distance (OUTSIDE) or closer together than it (INSIDE), with at most a
// configured number of plots. It keeps the samples drawn for the current
// constraint, so that it can refuse a sample that repeats an earlier one
// (duplicate checking, with a limit on the trials) or any plot whose id an
// earlier sample used (unique mode). The result of a call is the selected
// flags of the plot set's plots: afterwards they mark exactly the new sample.
//
// A trial puts the plot list into a random order and walks it, taking every
// plot that is still selectable and excluding the plots it rules out. The
// order is drawn lazily, one Fisher-Yates step ahead of the walk, and the walk
// stops as soon as the maximum is reached or no selectable plot is left: the
// rest of the list would only be deselected, and its order is not observable
// because it holds no selected plot. An INSIDE trial draws only its first
// position so; since the next plot such a walk takes is the first selectable
// one of a uniform random order, it draws each further plot uniformly among
// the selectable ones (by rank in stable numbers) and moves it to the next
// position, which gives every sample the same probability at a cost that
// does not grow with the unvisited plots. A plot set whose distances can name
// the plots near a taken one is walked by NeighbourWalk instead, with the
// same draws, at the cost of the sample rather than of the set. The trial's
// selection lives in a bit set
// over the plots' stable numbers; the flags are written once per call, and
// the list changes only those of the previous and the new sample. The plot
// list keeps the order and the flags; the Sampler keeps only its history and,
// in unique mode, a number for every id. A list it samples must outlive it.
#ifndef TAVIO_SAMPLING_SAMPLER_H_
#define TAVIO_SAMPLING_SAMPLER_H_

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/plot_selection.h"
#include "model/plot_set_type.h"
#include "model/sample_type.h"
#include "settings/run_settings.h"
#include "sampling/neighbour_walk.h"

namespace tavio {

class DistanceConstraint;
class ExclusionSource;
class PairExclusionIndex;
class PlotList;
class PlotSet;


class Sampler {
 public:
  // Draws from `random`, which must outlive the sampler.
  Sampler(const SamplerOptions& options, RandomGenerator& random);
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  std::uint32_t getMaximumPlots() const { return options_.maximum_plots; }
  int getRetrials() const { return options_.retrials; }
  bool getDuplicatesAllowed() const { return options_.duplicates_allowed; }
  bool getUniqueEnforce() const { return options_.unique_enforce; }

  // Forgets every sample drawn so far; the next samples are judged afresh.
  // The two counts below start again from 0.
  void clearSamples();

  // Since the last clearSamples: the walks made (one per sample, and one
  // more for every sample drawn again), and the samples drawn again because
  // they repeated an earlier sample.
  std::uint64_t getTrials() const { return trials_; }
  std::uint64_t getDuplicateRejections() const { return duplicate_rejections_; }

  // Draws one sample under `constraint` (its multiplied distance and sample
  // type) from `plot_set`. Afterwards the set's selected flags mark exactly
  // the new sample, which is appended to the history. Throws a
  // TavioException, after an ERROR line, when unique mode runs out of plots
  // or duplicate checking exceeds the retrials.
  void sample(const DistanceConstraint& constraint, PlotSet& plot_set);

  // For every sample of the history, numbered from 1: "<k>. [id,id,...]\n".
  void report(std::ostream& out) const;

 private:
  // Unique mode: the number of each plot's id text, by stable number; built
  // when the list is new to the Sampler or has changed in size.
  std::span<const std::uint32_t> idNumbersOf(const PlotList& plots);
  // Enters the samples completed since the last call into the lookups of
  // the duplicate check and the unique mode.
  void indexEarlierSamples();
  // One trial: a fresh random order and walk; appends the taken plots to the
  // current sample and returns how many it took.
  std::size_t walk(PlotList& plots, std::span<const std::uint32_t> id_numbers,
                   ExclusionSource* distances, double d, SampleType sample_type);
  // The walks over `selection_`, which holds every plot at the start.
  // exclude(index) deselects a plot that is taken and what it rules out and
  // returns what is left selected: whether any plot is (OUTSIDE), how many
  // (INSIDE); enter(index) then enters it and returns whether it counts.
  // `rows`, when given, are the exclusions `exclude` applies.
  template <typename Enter, typename Exclude>
  std::size_t walkOutside(PlotList& plots, const Enter& enter, const Exclude& exclude,
                          const PairExclusionIndex* rows = nullptr);
  template <typename Enter, typename Exclude>
  std::size_t walkInside(PlotList& plots, const Enter& enter, const Exclude& exclude);
  // walk(draws) with the generator's draws: a burst of them where it
  // draws plainly, else the generator itself.
  template <typename Walk>
  std::size_t withDraws(const Walk& walk);
  // The walks with the shuffle's draws from `draws` (the generator, or a
  // burst of it).
  template <typename Draws, typename Enter, typename Exclude>
  std::size_t walkOutside(Draws& draws, PlotList& plots, const Enter& enter,
                          const Exclude& exclude, const PairExclusionIndex* rows);
  template <typename Draws, typename Enter, typename Exclude>
  std::size_t walkInside(Draws& draws, PlotList& plots, const Enter& enter,
                         const Exclude& exclude);
  // Appends a taken plot to the current sample and returns true, or, in
  // unique mode when an earlier sample used its id, returns false.
  // Inline: the walks call it for every plot they take.
  bool enter(std::uint32_t index, std::span<const std::uint32_t> id_numbers) {
    if (options_.unique_enforce && !enterId(id_numbers[index])) return false;
    entries_.push_back(index);
    return true;
  }
  // In unique mode, notes the id of a plot to enter and returns true, or
  // returns false when an earlier sample used it.
  bool enterId(std::uint32_t id_number);
  // True when the sorted current sample equals an earlier sample.
  bool repeatsEarlierSample() const;

  // The stable numbers of a sample of the history, and of the current one.
  std::span<const std::uint32_t> historySample(std::size_t number) const;
  std::span<const std::uint32_t> currentSample() const {
    return historySample(starts_.size() - 1);
  }
  bool checksDuplicates() const {
    return !options_.duplicates_allowed && !options_.unique_enforce;
  }

  const SamplerOptions options_;
  RandomGenerator& random_;

  // The history: the stable numbers of every sample one after the other,
  // where each sample starts and the plot list it was drawn from (a plot is
  // its list and its stable number). The last sample is the one being
  // drawn. In unique mode `entry_ids_` holds the id number of every entry.
  std::vector<std::uint32_t> entries_;
  std::vector<std::uint32_t> entry_ids_;
  std::vector<std::size_t> starts_;
  std::vector<const PlotList*> sample_lists_;
  // How many samples of the history the two lookups below already hold.
  std::size_t indexed_samples_ = 0;
  // Unique mode: which id numbers the earlier samples used.
  std::vector<bool> used_ids_;
  // Duplicate checking: hash of each earlier sample -> its number.
  std::unordered_multimap<std::size_t, std::size_t> sample_numbers_;

  // Unique mode: a number for every id text met in any sampled list, so
  // that ids compare as texts across lists through a bit lookup, and the
  // numbers of each sampled list's plots by stable number.
  std::unordered_map<std::string, std::uint32_t> id_numbers_;
  std::unordered_map<const PlotList*, std::vector<std::uint32_t>> list_id_numbers_;
  // Scratch selection of the current trial, over stable plot numbers.
  PlotSelection selection_;
  // The trial of a plot set whose distances answer NeighbourQueries.
  NeighbourWalk neighbour_walk_;
  // The current sample in the order of the list, kept while the duplicate
  // check sorts the sample.
  std::vector<std::uint32_t> in_list_order_;
  std::uint64_t trials_ = 0;
  std::uint64_t duplicate_rejections_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_SAMPLING_SAMPLER_H_
