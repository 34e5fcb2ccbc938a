// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/plot_set_builder.h"

#include <utility>

#include "model/plot_list.h"
#include "model/plot_set.h"

namespace tavio {

PlotSetList& PlotSetBuilder::plotSetList() const { return data_.sets; }

PlotSet& PlotSetBuilder::addPlotSet(PlotSetType type, PlotRole role) {
  auto set = std::make_unique<PlotSet>(std::make_unique<PlotList>(), nullptr, type,
                                       plotSetName(type, role));
  PlotSet& added = *set;
  plotSetList().add(std::move(set));
  return added;
}

}  // namespace tavio
