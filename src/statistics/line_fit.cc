// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/line_fit.h"

#include <cmath>
#include <cstddef>

#include "base/unset.h"

namespace tavio {

namespace {

double finite_or_unset(double value) { return std::isfinite(value) ? value : kUnsetDouble; }

}  // namespace

bool fitLineInClosedForm(std::span<const double> x, std::span<const double> y,
                         RegressionData& record) {
  const std::size_t n = x.size();
  if (n < 3 || y.size() != n) return false;
  // First pass: the running means of x and y, the mean of y in extended
  // precision, and whether the values differ and are finite. The three
  // recurrences are independent, so their divisions overlap.
  double mean_x = 0.0;
  double mean_y = 0.0;
  long double mean_y_extended = 0.0L;
  bool x_varies = false;
  bool y_varies = false;
  bool finite = true;
  for (std::size_t i = 0; i < n; ++i) {
    const double count = static_cast<double>(i) + 1.0;
    mean_x += (x[i] - mean_x) / count;
    mean_y += (y[i] - mean_y) / count;
    mean_y_extended +=
        (static_cast<long double>(y[i]) - mean_y_extended) / static_cast<long double>(i + 1);
    x_varies |= x[i] != x[0];
    y_varies |= y[i] != y[0];
    finite &= std::isfinite(x[i]) && std::isfinite(y[i]);
  }
  if (!x_varies || !y_varies || !finite) return false;
  // Second pass: the running means of the centred squares and products.
  double mean_dx2 = 0.0;
  double mean_dxdy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double count = static_cast<double>(i) + 1.0;
    const double dx = x[i] - mean_x;
    const double dy = y[i] - mean_y;
    mean_dx2 += (dx * dx - mean_dx2) / count;
    mean_dxdy += (dx * dy - mean_dxdy) / count;
  }
  const double slope = mean_dxdy / mean_dx2;
  const double intercept = mean_y - mean_x * slope;
  record.setB(finite_or_unset(intercept));
  record.set_m(1, finite_or_unset(slope));
  const bool coefficients_finite = std::isfinite(slope) && std::isfinite(intercept);
  // Third pass: the fitted values and the three sums, each in point order.
  const std::span<double> fitted = record.resetFitted(n);
  const auto y_mean = static_cast<double>(mean_y_extended);
  double total = 0.0;
  double regression = 0.0;
  double error = 0.0;
  bool fitted_valid = coefficients_finite;
  for (std::size_t i = 0; i < n; ++i) {
    const double about_mean = y[i] - y_mean;
    total += about_mean * about_mean;
    if (!coefficients_finite) continue;
    const double value = finite_or_unset(intercept + slope * x[i]);
    fitted[i] = value;
    fitted_valid &= std::isfinite(value) && !isUnset(value);
    const double explained = value - y_mean;
    const double residual = y[i] - value;
    regression += explained * explained;
    error += residual * residual;
  }
  record.setSumsOfSquares({finite_or_unset(total), finite_or_unset(regression),
                           finite_or_unset(error), fitted_valid});
  return true;
}

}  // namespace tavio
