// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_list.h"

#include <algorithm>
#include <utility>

namespace tavio {

void PlotList::reserve(std::size_t count) {
  owned_.reserve(count);
  selected_flags_.reserve(count);
  order_.reserve(count);
  position_.reserve(count);
  first_with_id_.reserve(count);
}

void PlotList::add(std::unique_ptr<Plot> plot) {
  plot->index_ = owned_.size();
  plot->list_ = this;
  // Only a list sets flags, so the new plot is unselected and the
  // remembered selection stays as it is.
  selected_flags_.push_back(false);
  const auto number = static_cast<std::uint32_t>(plot->index_);
  const bool new_id = first_with_id_.tryEmplace(plot->getId(), number, number, idOf()).second;
  has_repeated_ids_ = has_repeated_ids_ || !new_id;
  position_.push_back(static_cast<std::uint32_t>(order_.size()));
  order_.push_back(static_cast<std::uint32_t>(plot->index_));
  owned_.push_back(std::move(plot));
}

std::unique_ptr<PlotList> PlotList::makeView() const {
  auto view = std::make_unique<PlotList>();
  view->origin_ = origin_;
  view->has_repeated_ids_ = has_repeated_ids_;
  view->selected_flags_.assign(size(), false);
  view->order_.resize(size());
  view->position_.resize(size());
  view->restoreInsertionOrder();
  return view;
}

void PlotList::restoreInsertionOrder() {
  for (std::uint32_t i = 0; i < order_.size(); ++i) {
    order_[i] = i;
    position_[i] = i;
  }
  reordered_ = false;
  selected_flags_.assign(selected_flags_.size(), false);
  selected_numbers_.clear();
  remembered_ = Remembered::kSetInOrder;
  selected_plots_.clear();
  selected_plots_current_ = true;
}

void PlotList::moveToPositions(std::size_t first, std::span<const std::uint32_t> indices) {
  for (const std::uint32_t index : indices) __builtin_prefetch(position_.data() + index);
  for (const std::uint32_t index : indices) __builtin_prefetch(order_.data() + position_[index]);
  for (std::size_t k = 0; k < indices.size(); ++k) {
    swapPositions(first + k, position_[indices[k]]);
  }
}

void PlotList::selectAll() {
  selected_flags_.assign(selected_flags_.size(), true);
  remembered_ = Remembered::kNothing;
}

void PlotList::applySelection(const PlotSelection& selection) {
  for (std::size_t i = 0; i < selected_flags_.size(); ++i) {
    selected_flags_[i] = selection.isSelected(i);
  }
  remembered_ = Remembered::kNothing;
}

PlotSelection PlotList::getSelection() const {
  PlotSelection selection(selected_flags_.size());
  for (std::size_t i = 0; i < selected_flags_.size(); ++i) {
    if (selected_flags_[i]) selection.select(i);
  }
  return selection;
}

// Touches the flags alone, which lie together, and none of the plots.
void PlotList::selectExactly(std::span<const std::uint32_t> indices) {
  if (remembered_ == Remembered::kNothing) {
    selected_flags_.assign(selected_flags_.size(), false);
  } else {
    for (const std::uint32_t index : selected_numbers_) selected_flags_[index] = false;
  }
  selected_numbers_.assign(indices.begin(), indices.end());
  for (const std::uint32_t index : indices) selected_flags_[index] = true;
  remembered_ = Remembered::kSetInOrder;
  selected_plots_current_ = false;
}

Plot* PlotList::findById(std::string_view id) const {
  if (has_repeated_ids_ && reordered_) {
    const auto found = std::find_if(order_.begin(), order_.end(), [&](std::uint32_t index) {
      return plots()[index]->getId() == id;
    });
    return found == order_.end() ? nullptr : plots()[*found].get();
  }
  const auto found = origin_->first_with_id_.find(id, idOf());
  return found ? plots()[*found].get() : nullptr;
}

const std::vector<std::uint32_t>& PlotList::selectedNumbers() const {
  if (remembered_ != Remembered::kSetInOrder) {
    selected_numbers_.clear();
    for (const std::uint32_t index : order_) {
      if (selected_flags_[index]) selected_numbers_.push_back(index);
    }
    remembered_ = Remembered::kSetInOrder;
    selected_plots_current_ = false;
  }
  return selected_numbers_;
}

const std::vector<const Plot*>& PlotList::selectedPlots() const {
  const std::vector<std::uint32_t>& numbers = selectedNumbers();
  if (!selected_plots_current_) {
    selected_plots_.clear();
    for (const std::uint32_t index : numbers) selected_plots_.push_back(plots()[index].get());
    selected_plots_current_ = true;
  }
  return selected_plots_;
}

int PlotList::countSelected() const { return static_cast<int>(selectedNumbers().size()); }

template <typename Value>
void PlotList::selectedValues(Value value, std::vector<double>& values) const {
  const std::vector<const Plot*>& selected = selectedPlots();
  values.resize(selected.size());
  for (std::size_t i = 0; i < selected.size(); ++i) values[i] = value(*selected[i]);
}

std::vector<double> PlotList::getResponseValues(std::size_t index) const {
  std::vector<double> values;
  getResponseValues(index, values);
  return values;
}

std::vector<double> PlotList::getPredictorValues(std::size_t index) const {
  std::vector<double> values;
  getPredictorValues(index, values);
  return values;
}

void PlotList::getResponseValues(std::size_t index, std::vector<double>& values) const {
  selectedValues([index](const Plot& plot) { return plot.getResponseVariable(index).getValue(); },
                 values);
}

void PlotList::getPredictorValues(std::size_t index, std::vector<double>& values) const {
  selectedValues([index](const Plot& plot) { return plot.getPredictorVariable(index).getValue(); },
                 values);
}

BufferChoice PlotList::chooseBuffer(double distance, SampleType sample_type) const {
  if (order_.empty()) return BufferChoice{.index = Plot::kNoBuffer};
  return at(0).chooseBuffer(distance, sample_type);
}

void PlotList::writeSelectedIds(std::ostream& out) const {
  for (const Plot* plot : selectedPlots()) out << plot->getId() << ",";
}

int PlotList::reportSelectedCount(std::ostream& out) const {
  const int selected = countSelected();
  out << selected << " Plots are selected.\n";
  return selected;
}

void PlotList::report(std::ostream& out) const {
  for (const std::uint32_t index : order_) plots()[index]->report(out);
}

}  // namespace tavio
