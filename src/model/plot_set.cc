// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_set.h"

#include <algorithm>
#include <utility>

namespace tavio {

PlotSet::PlotSet(std::unique_ptr<PlotList> plots, std::unique_ptr<ExclusionSource> distances,
                 PlotSetType type, std::string_view name)
    : plots_(std::move(plots)), distances_(std::move(distances)), type_(type), name_(name) {}

std::unique_ptr<PlotSet> PlotSet::makeWorkerView(std::size_t threads) const {
  if (!plots_) return nullptr;
  std::unique_ptr<ExclusionSource> distances;
  if (distances_) {
    distances = distances_->makeWorkerView(threads);
    if (!distances) return nullptr;
  }
  auto view = std::make_unique<PlotSet>(plots_->makeView(), std::move(distances), type_, name_);
  view->setConstraints(constraints_);
  return view;
}

void PlotSetList::add(std::unique_ptr<PlotSet> plot_set) {
  plot_sets_.push_back(std::move(plot_set));
}

PlotSet* PlotSetList::getPlotSet(std::string_view name) const {
  const auto found = std::find_if(plot_sets_.begin(), plot_sets_.end(),
                                  [name](const auto& set) { return set->getName() == name; });
  return found == plot_sets_.end() ? nullptr : found->get();
}

PlotList* PlotSetList::findPlots(PlotSetType type, PlotRole role) const {
  const PlotSet* set = getPlotSet(type, role);
  return set == nullptr ? nullptr : set->getPlots();
}

}  // namespace tavio
