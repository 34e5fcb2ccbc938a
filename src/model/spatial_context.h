// SPDX-License-Identifier: GPL-3.0-or-later
// Spatial contexts describe where a predictor value was measured. The only
// concrete kind is CircularPlotBuffer: a circle of a given radius around the
// plot. The data-file reader creates one buffer per radius of the predictor
// header and keeps them, in header order, in the run's
// SpatialContextList; predictor variables refer to the buffer of their column.
#ifndef TAVIO_MODEL_SPATIAL_CONTEXT_H_
#define TAVIO_MODEL_SPATIAL_CONTEXT_H_

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/ordering.h"

namespace tavio {


// Base of the context family: a name and the name of the concrete class.
class SpatialContext {
 public:
  SpatialContext(std::string_view name, std::string_view type);
  virtual ~SpatialContext() = default;

  // Same name and same type.
  virtual bool operator==(const SpatialContext& other) const;
  // Only concrete kinds can be ordered: the base logs the error line
  // "SpatialContext::operator < should only be called on derived classes"
  // and returns true.
  virtual bool operator<(const SpatialContext& other) const;
  // Writes type "::" name, without a line end.
  virtual void report(std::ostream& out) const;

  bool operator!=(const SpatialContext& other) const { return !(*this == other); }
  const std::string& getName() const { return name_; }
  const std::string& getType() const { return type_; }

 private:
  std::string name_;
  std::string type_;
};

// A circle of a given radius around a plot.
class CircularPlotBuffer : public SpatialContext {
 public:
  static constexpr std::string_view kTypeName = "CircularPlotBuffer";

  // Radius unset.
  explicit CircularPlotBuffer(std::string_view name);
  CircularPlotBuffer(std::string_view name, double radius);

  // The radius.
  double getDistance() const { return radius_; }

  // Base equality and, for another buffer, an equal radius.
  bool operator==(const SpatialContext& other) const override;
  // By radius when `other` is a CircularPlotBuffer; otherwise as the base.
  bool operator<(const SpatialContext& other) const override;
  // Base report, then "(distance=<radius>)\n".
  void report(std::ostream& out) const override;

 private:
  double radius_;
};

// Orders two contexts by radius after checking that both exist and are
// CircularPlotBuffers; otherwise logs the mismatch error and returns true.
struct Less_SpatialContext {
  bool operator()(const SpatialContext* a, const SpatialContext* b) const;
};

// The buffers of a run in file order; owns them.
// Sorting is by ascending or descending radius.
class SpatialContextList : public OwnedList<SpatialContext, Less_SpatialContext> {
 public:
  // Empty, unsorted.
  SpatialContextList() = default;
  SpatialContextList(const SpatialContextList&) = delete;
  SpatialContextList& operator=(const SpatialContextList&) = delete;

  // The report of every context in order.
  void report(std::ostream& out) const;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_SPATIAL_CONTEXT_H_
