// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_list.h"

#include <algorithm>
#include <utility>

namespace tavio {

void PlotList::reserve(std::size_t count) {
  by_index_.reserve(count);
  order_.reserve(count);
  position_.reserve(count);
  first_with_id_.reserve(count);
}

void PlotList::add(std::unique_ptr<Plot> plot) {
  plot->index_ = by_index_.size();
  // Only a list sets flags, so the new plot is unselected and the
  // remembered selection stays as it is.
  const auto number = static_cast<std::uint32_t>(plot->index_);
  const bool new_id = first_with_id_.tryEmplace(plot->getId(), number, number, idOf()).second;
  has_repeated_ids_ = has_repeated_ids_ || !new_id;
  position_.push_back(static_cast<std::uint32_t>(order_.size()));
  order_.push_back(static_cast<std::uint32_t>(plot->index_));
  by_index_.push_back(std::move(plot));
}

void PlotList::moveToPositions(std::size_t first, std::span<const std::uint32_t> indices) {
  for (const std::uint32_t index : indices) __builtin_prefetch(position_.data() + index);
  for (const std::uint32_t index : indices) __builtin_prefetch(order_.data() + position_[index]);
  for (std::size_t k = 0; k < indices.size(); ++k) {
    swapPositions(first + k, position_[indices[k]]);
  }
}

void PlotList::selectAll() {
  for (const auto& plot : by_index_) plot->selected_ = true;
  remembered_ = Remembered::kNothing;
}

void PlotList::applySelection(const PlotSelection& selection) {
  for (std::size_t i = 0; i < by_index_.size(); ++i)
    by_index_[i]->selected_ = selection.isSelected(i);
  remembered_ = Remembered::kNothing;
}

PlotSelection PlotList::getSelection() const {
  PlotSelection selection(by_index_.size());
  for (std::size_t i = 0; i < by_index_.size(); ++i) {
    if (by_index_[i]->isSelected()) selection.select(i);
  }
  return selection;
}

void PlotList::selectExactly(std::span<const std::uint32_t> indices) {
  // On a large list each plot is a cache miss: start them all first.
  for (const std::uint32_t index : indices) __builtin_prefetch(by_index_.data() + index);
  for (const std::uint32_t index : indices) __builtin_prefetch(by_index_[index].get(), 1);
  if (remembered_ == Remembered::kNothing) {
    for (const auto& plot : by_index_) plot->selected_ = false;
  } else {
    for (const Plot* plot : selected_) by_index_[plot->getIndex()]->selected_ = false;
  }
  selected_.clear();
  for (const std::uint32_t index : indices) {
    by_index_[index]->selected_ = true;
    selected_.push_back(by_index_[index].get());
  }
  remembered_ = Remembered::kSetInOrder;
}

Plot* PlotList::findById(std::string_view id) const {
  if (has_repeated_ids_ && reordered_) {
    const auto found = std::find_if(order_.begin(), order_.end(), [&](std::uint32_t index) {
      return by_index_[index]->getId() == id;
    });
    return found == order_.end() ? nullptr : by_index_[*found].get();
  }
  const auto found = first_with_id_.find(id, idOf());
  return found ? by_index_[*found].get() : nullptr;
}

const std::vector<const Plot*>& PlotList::selectedPlots() const {
  if (remembered_ != Remembered::kSetInOrder) {
    selected_.clear();
    for (const std::uint32_t index : order_) {
      if (by_index_[index]->isSelected()) selected_.push_back(by_index_[index].get());
    }
    remembered_ = Remembered::kSetInOrder;
  }
  return selected_;
}

int PlotList::countSelected() const { return static_cast<int>(selectedPlots().size()); }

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
  for (const std::uint32_t index : order_) by_index_[index]->report(out);
}

}  // namespace tavio
