// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/distance_list.h"

#include "base/tavio_exception.h"
#include "model/plot.h"
#include "model/plot_selection.h"

namespace tavio {

DistanceList::DistanceList() = default;
DistanceList::~DistanceList() = default;

std::uint32_t DistanceList::plotNumber(Plot* plot) {
  if (plot == nullptr) return DistancePair::kNoPlot;
  const std::size_t index = plot->getIndex();
  if (index >= DistancePair::kNoPlot) {
    throw TavioException("DistanceList::add() plot '", plot->getId(), "' belongs to no PlotList.");
  }
  if (index >= plots_.size()) plots_.resize(index + 1, nullptr);
  if (plots_[index] == nullptr) plots_[index] = plot;
  if (plots_[index] != plot) {
    throw TavioException("DistanceList::add() plot '", plot->getId(),
                         "' belongs to another PlotList than the plots before.");
  }
  return static_cast<std::uint32_t>(index);
}

Plot* DistanceList::plotOf(std::uint32_t number) const {
  return number == DistancePair::kNoPlot ? nullptr : plots_[number];
}

void DistanceList::add(const Distance& distance) {
  const std::uint32_t first = plotNumber(distance.getPlot1());
  const std::uint32_t second = plotNumber(distance.getPlot2());
  pairs_.push_back({first, second, distance.getDistance()});
  sort_state_ = kUnsorted;
  groups_.reset();
  pair_index_.reset();
  pair_table_.reset();
}

Distance DistanceList::at(std::size_t position) const {
  const DistancePair& pair = pairs_[position];
  return Distance(pair.distance, plotOf(pair.first), plotOf(pair.second));
}

void DistanceList::entriesRewritten(int sort_state) {
  sort_state_ = sort_state;
  pair_index_.reset();
  pair_table_.reset();
}

const PlotGroups& DistanceList::groups() {
  if (!groups_) {
    const std::vector<const Plot*> plots(plots_.begin(), plots_.end());
    groups_ = std::make_unique<PlotGroups>(plots);
  }
  return *groups_;
}

const PairExclusionIndex& DistanceList::pairIndex(double d, SampleType side) {
  if (!pair_index_ || !pair_index_->answers(d, side)) {
    pair_index_.reset();  // frees the old rows before the new ones are built
    pair_index_ = std::make_unique<PairExclusionIndex>(pairs_, groups(), plots_.size(), d, side);
  }
  return *pair_index_;
}

void DistanceList::exclude(std::size_t taken_index, double d, SampleType side,
                           PlotSelection& selection) {
  const std::uint32_t group = groups().groupOf(taken_index);
  if (group == PlotGroups::kNoGroup) return;
  selection.deselectAll(pairIndex(d, side).row(group));
}

const PairDistanceTable& DistanceList::pairTable() const {
  if (!pair_table_) pair_table_ = std::make_unique<PairDistanceTable>(pairs_, plots_.size());
  return *pair_table_;
}

double DistanceList::distance(std::size_t first, std::size_t second) const {
  return pairTable().between(first, second);
}

void DistanceList::sampleDistances(std::span<const std::size_t> numbers,
                                   std::span<double> matrix) const {
  pairTable().sampleDistances(numbers, matrix);
}

}  // namespace tavio
