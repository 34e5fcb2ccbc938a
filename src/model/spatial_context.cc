// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/spatial_context.h"

#include "base/logging.h"
#include "base/unset.h"
#include "model/ordering.h"

namespace tavio {

SpatialContext::SpatialContext(std::string_view name, std::string_view type)
    : name_(name), type_(type) {}

bool SpatialContext::operator==(const SpatialContext& other) const {
  return name_ == other.name_ && type_ == other.type_;
}

bool SpatialContext::operator<(const SpatialContext&) const {
  Logging::error("SpatialContext::operator < should only be called on derived classes");
  return true;
}

void SpatialContext::report(std::ostream& out) const { out << type_ << "::" << name_; }

CircularPlotBuffer::CircularPlotBuffer(std::string_view name)
    : CircularPlotBuffer(name, kUnsetDouble) {}

CircularPlotBuffer::CircularPlotBuffer(std::string_view name, double radius)
    : SpatialContext(name, kTypeName), radius_(radius) {}

bool CircularPlotBuffer::operator==(const SpatialContext& other) const {
  const auto* buffer = dynamic_cast<const CircularPlotBuffer*>(&other);
  return SpatialContext::operator==(other) && buffer != nullptr && radius_ == buffer->radius_;
}

bool CircularPlotBuffer::operator<(const SpatialContext& other) const {
  const auto* buffer = dynamic_cast<const CircularPlotBuffer*>(&other);
  if (buffer == nullptr) return SpatialContext::operator<(other);
  return radius_ < buffer->radius_;
}

void CircularPlotBuffer::report(std::ostream& out) const {
  SpatialContext::report(out);
  out << "(distance=" << radius_ << ")\n";
}

bool Less_SpatialContext::operator()(const SpatialContext* a, const SpatialContext* b) const {
  return lessOfType(a, b, CircularPlotBuffer::kTypeName,
                    "Less_SpatialContext() type mismatch. Cannot compare ",
                    "different object types of SpatialContext!");
}

void SpatialContextList::report(std::ostream& out) const {
  for (const auto& context : *this) context->report(out);
}

}  // namespace tavio
