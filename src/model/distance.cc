// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/distance.h"

#include <algorithm>
#include <cmath>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "base/unset.h"
#include "model/plot.h"

namespace tavio {

double scaledPlanarDistance(double x1, double y1, double x2, double y2) {
  double dx = x1 - x2;
  double dy = y1 - y2;
  // Differences of finite coordinates beyond the range are taken in halves.
  double factor = 1;
  if (std::isinf(dx) || std::isinf(dy)) {
    dx = x1 * 0.5 - x2 * 0.5;
    dy = y1 * 0.5 - y2 * 0.5;
    factor = 2;
  }
  const double largest = std::max(std::abs(dx), std::abs(dy));
  if (largest == 0 || !std::isfinite(largest)) return largest * factor;
  int exponent = 0;
  std::frexp(largest, &exponent);
  const double x = std::ldexp(dx, -exponent);
  const double y = std::ldexp(dy, -exponent);
  return std::ldexp(std::sqrt(std::pow(x, 2) + std::pow(y, 2)), exponent) * factor;
}

Distance::Distance(double distance, Plot* plot_1, Plot* plot_2)
    : distance_(distance), plot_1_(plot_1), plot_2_(plot_2) {}

Distance::Distance(Plot* plot_1, Plot* plot_2) : Distance(kUnsetDouble, plot_1, plot_2) {}

void Distance::calculateDistance() {
  if (plot_1_ == nullptr || plot_2_ == nullptr) {
    throw TavioException(kMissingPlotsMessage);
  }
  if (isUnset(plot_1_->getX()) || isUnset(plot_1_->getY()) || isUnset(plot_2_->getX()) ||
      isUnset(plot_2_->getY())) {
    throw TavioException(kMissingCoordinatesMessage);
  }
  if (!isUnset(distance_)) {
    Logging::error("Distance::calculateDistance() distance was already set. Will overwrite!");
  }
  distance_ = planarDistance(plot_1_->getX(), plot_1_->getY(), plot_2_->getX(), plot_2_->getY());
}

void Distance::report(std::ostream& out) const {
  out << "distance: " << distance_ << " plot_1: " << (plot_1_ ? plot_1_->getId() : "NULL")
      << " plot_2: " << (plot_2_ ? plot_2_->getId() : "NULL") << "\n";
}

}  // namespace tavio
