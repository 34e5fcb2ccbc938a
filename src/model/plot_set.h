// SPDX-License-Identifier: GPL-3.0-or-later
// A PlotSet gives a plot list a name ("Plot_Buffer", "Plot_Plot_Predictor" or
// "Plot_Plot_Response"), the source of the distances between its plots, the
// type of plot data it belongs to and the constraint list the run processes
// for it. A run's PlotData holds its PlotSetList, in which a plot set is
// found by name, or by data type and role (plotSetName).
#ifndef TAVIO_MODEL_PLOT_SET_H_
#define TAVIO_MODEL_PLOT_SET_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/exclusion_source.h"
#include "model/plot_list.h"
#include "model/plot_set_type.h"
#include "model/spatial_context.h"

namespace tavio {

class ConstraintList;

class PlotSet {
 public:
  // Owns the plot list and the distances (either may be null); no
  // constraints yet.
  PlotSet(std::unique_ptr<PlotList> plots, std::unique_ptr<ExclusionSource> distances,
          PlotSetType type, std::string_view name);
  PlotSet(const PlotSet&) = delete;
  PlotSet& operator=(const PlotSet&) = delete;

  // The plot list, or nullptr.
  PlotList* getPlots() const { return plots_.get(); }
  // The distances, or nullptr.
  ExclusionSource* getDistances() const { return distances_.get(); }
  // Replaces (and destroys) the previous distances.
  void setDistances(std::unique_ptr<ExclusionSource> distances) {
    distances_ = std::move(distances);
  }
  PlotSetType getType() const { return type_; }
  // The attached constraint list (not owned), or nullptr.
  ConstraintList* getConstraints() const { return constraints_; }
  void setConstraints(ConstraintList* constraints) { constraints_ = constraints; }
  const std::string& getName() const { return name_; }

  // A set of the same plots and distances for another thread's samples, of
  // the same name, type and constraints: a view of the plot list
  // (PlotList::makeView) and of the distances (makeWorkerView, preparing on
  // up to `threads` threads). Null when the set has no plot list, or
  // distances that cannot be shared. This set must outlive it.
  std::unique_ptr<PlotSet> makeWorkerView(std::size_t threads) const;

 private:
  std::unique_ptr<PlotList> plots_;
  std::unique_ptr<ExclusionSource> distances_;
  PlotSetType type_;
  ConstraintList* constraints_ = nullptr;
  std::string name_;
};

// The run's plot sets in insertion order; owns them.
class PlotSetList {
 public:
  PlotSetList() = default;
  PlotSetList(const PlotSetList&) = delete;
  PlotSetList& operator=(const PlotSetList&) = delete;

  // Appends and takes ownership.
  void add(std::unique_ptr<PlotSet> plot_set);
  // The first plot set whose name is `name`, or nullptr.
  PlotSet* getPlotSet(std::string_view name) const;
  // The plot set that holds the plots of `role` in data of `type`
  // (plotSetName), or nullptr.
  PlotSet* getPlotSet(PlotSetType type, PlotRole role) const {
    return getPlotSet(plotSetName(type, role));
  }
  // The plot list of that set; nullptr when the set or its list is missing.
  PlotList* findPlots(PlotSetType type, PlotRole role) const;
  std::size_t count() const { return plot_sets_.size(); }

 private:
  std::vector<std::unique_ptr<PlotSet>> plot_sets_;
};

// The plot data of a run, as the readers build it from files or from data
// in memory: the plot sets and, for Plot-Buffer data, the circular plot
// buffers of the predictor columns, in column order.
struct PlotData {
  PlotSetList sets;
  SpatialContextList buffers;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_SET_H_
