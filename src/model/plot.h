// SPDX-License-Identifier: GPL-3.0-or-later
// A Plot is one sampling location: an identifier, x and y coordinates, the
// selected flag, and the response and predictor
// values measured on it (Variables). Predictor variables of Plot-Buffer data
// refer to the circular buffer of their column, which lets a plot choose the
// buffer that fits a constraint distance (findBufferIndex). The selected flag
// and the plot's position belong to the PlotList that holds the plot: only the
// list sets them, so that it always knows its selection.
#ifndef TAVIO_MODEL_PLOT_H_
#define TAVIO_MODEL_PLOT_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/sample_type.h"
#include "base/unset.h"

namespace tavio {

class PlotList;
class SpatialContext;

// The buffer whose predictor a constraint distance uses.
struct BufferChoice {
  std::uint16_t index = 0;
  // The buffer's radius; the unset marker when there is no buffer at all.
  double radius = kUnsetDouble;
  // False when no buffer lay on the side the sample type asks for, so that
  // the nearest one was taken.
  bool on_required_side = false;
};

// One measured value with its name ("predictor" or "response") and the
// context it was measured in (not owned; may be null).
class Variable {
 public:
  Variable(std::string_view name, double value, const SpatialContext* context = nullptr);

  const std::string& getName() const { return name_; }
  double getValue() const { return value_; }
  const SpatialContext* getSpatialContext() const { return context_; }

  // "Variable(name=<name> value=<value>->" then the context's report or
  // "SpatialContext is NULL", then "\n".
  void report(std::ostream& out) const;

 private:
  std::string name_;
  double value_;
  const SpatialContext* context_;
};

class Plot {
 public:
  // getIndex() of a plot that belongs to no PlotList yet.
  static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
  // findBufferIndex of an empty PlotList.
  static constexpr std::uint16_t kNoBuffer = 0xFFFF;

  // Coordinates unset, not selected, no variables.
  explicit Plot(std::string_view id);
  Plot(std::string_view id, double x, double y);
  // A plot is one location: it is never copied, and its list knows it by
  // address.
  Plot(const Plot&) = delete;
  Plot& operator=(const Plot&) = delete;

  const std::string& getId() const { return id_; }
  double getX() const { return x_; }
  double getY() const { return y_; }
  // The position at which PlotList::add inserted the plot (kNoIndex before);
  // it never changes when the list is shuffled.
  std::size_t getIndex() const { return index_; }

  // Set and cleared by the owning PlotList (PlotList::select and friends),
  // which keeps the flags of all its plots together; false for a plot in no
  // list.
  bool isSelected() const;

  // True when both ids are the same text; plots with equal ids count as the
  // same plot in the distance exclusions.
  bool equals(const Plot& other) const { return id_ == other.id_; }
  bool notEquals(const Plot& other) const { return !equals(other); }

  // Append a copy of the variable.
  void addResponseVariable(const Variable& variable) { responses_.push_back(variable); }
  void addPredictorVariable(const Variable& variable) { predictors_.push_back(variable); }
  // The variable at a 0-based index; the caller keeps the index below the
  // matching count.
  const Variable& getResponseVariable(std::size_t index) const { return responses_[index]; }
  const Variable& getPredictorVariable(std::size_t index) const { return predictors_[index]; }
  std::size_t getNumberOfResponseVariables() const { return responses_.size(); }
  std::size_t getNumberOfPredictorVariables() const { return predictors_.size(); }

  // The predictor whose buffer radius lies closest to `distance` from below
  // (OUTSIDE) or from above (INSIDE); buffers more than 1.0e6 away do not
  // qualify. When none qualifies, the buffer whose radius is nearest to
  // `distance`, whichever the side. Of equally close buffers the last wins.
  // Predictors without a CircularPlotBuffer are passed over; with no buffer
  // at all the choice is index 0, with no radius.
  BufferChoice chooseBuffer(double distance, SampleType sample_type) const;
  // chooseBuffer(distance, sample_type).index.
  std::uint16_t findBufferIndex(double distance, SampleType sample_type) const {
    return chooseBuffer(distance, sample_type).index;
  }

  // "Plot(id=<id>) x=<x>,y=<y>,selected=yes|no)\n" (an unset coordinate as
  // 0), then the reports of the predictor and then the response variables.
  void report(std::ostream& out) const;

 private:
  friend class PlotList;

  std::string id_;
  double x_;
  double y_;
  std::size_t index_ = kNoIndex;
  const PlotList* list_ = nullptr;
  std::vector<Variable> responses_;
  std::vector<Variable> predictors_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_H_
