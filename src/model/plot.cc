// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot.h"

#include <cmath>

#include "base/unset.h"
#include "model/constraint.h"
#include "model/plot_list.h"
#include "model/spatial_context.h"

namespace tavio {

Variable::Variable(std::string_view name, double value, const SpatialContext* context)
    : name_(name), value_(value), context_(context) {}

void Variable::report(std::ostream& out) const {
  out << "Variable(name=" << name_ << " value=" << value_ << "->";
  if (context_ != nullptr) {
    context_->report(out);
  } else {
    out << "SpatialContext is NULL";
  }
  out << "\n";
}

Plot::Plot(std::string_view id) : Plot(id, kUnsetDouble, kUnsetDouble) {}

Plot::Plot(std::string_view id, double x, double y) : id_(id), x_(x), y_(y) {}

BufferChoice Plot::chooseBuffer(double distance, SampleType sample_type) const {
  constexpr double kFarthest = 1000000;
  const bool below = sample_type == OUTSIDE;
  double best_on_side = kFarthest;
  double best_anywhere = std::numeric_limits<double>::infinity();
  BufferChoice on_side{.on_required_side = true};
  BufferChoice nearest;
  for (std::size_t i = 0; i < predictors_.size(); ++i) {
    const auto* buffer = dynamic_cast<const CircularPlotBuffer*>(predictors_[i].getSpatialContext());
    if (buffer == nullptr) continue;
    const double radius = buffer->getDistance();
    const BufferChoice here{static_cast<std::uint16_t>(i), radius, true};
    const double gap = below ? distance - radius : radius - distance;
    if (gap >= 0 && gap <= best_on_side) {
      best_on_side = gap;
      on_side = here;
    }
    if (std::fabs(distance - radius) <= best_anywhere) {
      best_anywhere = std::fabs(distance - radius);
      nearest = BufferChoice{here.index, radius, false};
    }
  }
  return isUnset(on_side.radius) ? nearest : on_side;
}

bool Plot::isSelected() const { return list_ != nullptr && list_->isSelected(index_); }

void Plot::report(std::ostream& out) const {
  auto shown = [](double coordinate) { return isUnset(coordinate) ? 0.0 : coordinate; };
  out << "Plot(id=" << id_ << ") x=" << shown(x_) << ",y=" << shown(y_)
      << ",selected=" << (isSelected() ? "yes" : "no") << ")\n";
  for (const Variable& variable : predictors_) variable.report(out);
  for (const Variable& variable : responses_) variable.report(out);
}

}  // namespace tavio
