// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_set.h"

#include <algorithm>


namespace tavio {

PlotSet::PlotSet(std::unique_ptr<PlotList> plots, std::unique_ptr<ExclusionSource> distances,
                 PlotSetType type, std::string_view name)
    : plots_(std::move(plots)), distances_(std::move(distances)), type_(type), name_(name) {}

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
