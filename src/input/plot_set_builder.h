// SPDX-License-Identifier: GPL-3.0-or-later
// PlotSetBuilder adds the plot sets a data reader builds to the plot set
// list of the run's plot data.
#ifndef TAVIO_INPUT_PLOT_SET_BUILDER_H_
#define TAVIO_INPUT_PLOT_SET_BUILDER_H_

#include <memory>
#include <string_view>

#include "model/plot_set_type.h"

namespace tavio {

class PlotSet;
class PlotSetList;
struct PlotData;

// Names of the variables the readers create.
inline constexpr std::string_view kPredictorName = "predictor";
inline constexpr std::string_view kResponseName = "response";

class PlotSetBuilder {
 public:
  // Builds into `data`, which must outlive the builder.
  explicit PlotSetBuilder(PlotData& data) : data_(data) {}
  PlotSetBuilder(const PlotSetBuilder&) = delete;
  PlotSetBuilder& operator=(const PlotSetBuilder&) = delete;

  PlotData& data() const { return data_; }
  PlotSetList& plotSetList() const;
  // Appends a new set for the plots of `role` in data of `type`
  // (plotSetName), with an empty plot list and no distances, to the plot
  // set list; returns it.
  PlotSet& addPlotSet(PlotSetType type, PlotRole role);

 private:
  PlotData& data_;
};

}  // namespace tavio

#endif  // TAVIO_INPUT_PLOT_SET_BUILDER_H_
