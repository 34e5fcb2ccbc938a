// A PlotSet gives a plot list a name ("Plot_Buffer", "Plot_Plot_Predictor" or
// "Plot_Plot_Response"), the distances between its plots, a kind code (0
// Plot-Buffer, 1 Plot-Plot) and the constraint list the run processes for it.
// The registry holds one PlotSetList, through which every component finds a
// plot set by name.
#ifndef TAVIO_MODEL_PLOT_SET_H_
#define TAVIO_MODEL_PLOT_SET_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/distance.h"
#include "model/plot_list.h"

namespace tavio {

class ConstraintList;
class TavioRegistry;

inline constexpr std::string_view kPlotBufferSetName = "Plot_Buffer";
inline constexpr std::string_view kPlotPlotPredictorSetName = "Plot_Plot_Predictor";
inline constexpr std::string_view kPlotPlotResponseSetName = "Plot_Plot_Response";
inline constexpr int kPlotBufferKind = 0;
inline constexpr int kPlotPlotKind = 1;

class PlotSet {
 public:
  // Owns the plot list and the distance list (either may be null); no
  // constraints yet.
  PlotSet(std::unique_ptr<PlotList> plots, std::unique_ptr<DistanceList> distances, int kind,
          std::string_view name);
  PlotSet(const PlotSet&) = delete;
  PlotSet& operator=(const PlotSet&) = delete;

  // The plot list, or nullptr.
  PlotList* getPlots() const { return plots_.get(); }
  // The distance list, or nullptr.
  DistanceList* getDistances() const { return distances_.get(); }
  // Replaces (and destroys) the previous distance list.
  void setDistances(std::unique_ptr<DistanceList> distances) { distances_ = std::move(distances); }
  int getKind() const { return kind_; }
  // The attached constraint list (not owned), or nullptr.
  ConstraintList* getConstraints() const { return constraints_; }
  void setConstraints(ConstraintList* constraints) { constraints_ = constraints; }
  const std::string& getName() const { return name_; }

 private:
  std::unique_ptr<PlotList> plots_;
  std::unique_ptr<DistanceList> distances_;
  int kind_;
  ConstraintList* constraints_ = nullptr;
  std::string name_;
};

// The run's plot sets in insertion order; owns them and registers itself.
class PlotSetList {
 public:
  // Registers itself with setPlotSetList.
  explicit PlotSetList(TavioRegistry& registry);
  PlotSetList(const PlotSetList&) = delete;
  PlotSetList& operator=(const PlotSetList&) = delete;

  // Appends and takes ownership.
  void add(std::unique_ptr<PlotSet> plot_set);
  // The first plot set whose name is `name`, or nullptr.
  PlotSet* getPlotSet(std::string_view name) const;
  std::size_t count() const { return plot_sets_.size(); }

 private:
  TavioRegistry& registry_;
  std::vector<std::unique_ptr<PlotSet>> plot_sets_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_SET_H_
