// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/nested_form_test.h"

#include <span>

#include "base/logging.h"
#include "base/unset.h"
#include "statistics/exact_critical_f.h"
#include "statistics/regression_data.h"
#include "statistics/statistics.h"

namespace tavio {

namespace {

// Residual sums of squares at or below this share of the total sum of squares
// are rounding: the lower order already passes through the points, and the
// ratio of two rounding errors would read as a significant F.
constexpr double kRoundingShare = 1e-20;

// The residual sum of squares of the fit of `order`; unset when the fit has
// no fitted values (all x equal).
double residual_sum(const Statistics &statistics, std::span<const double> x,
                    std::span<const double> y, std::uint16_t order,
                    RegressionData &fit) {
  statistics.regression(x.data(), y.data(), static_cast<int>(x.size()), order,
                        fit);
  const double *fitted = fit.getFitted();
  double sum = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (isUnset(fitted[i]))
      return kUnsetDouble;
    const double residual = y[i] - fitted[i];
    sum += residual * residual;
  }
  return sum;
}

double total_sum(std::span<const double> y) {
  double mean = 0.0;
  for (const double value : y)
    mean += value;
  mean /= static_cast<double>(y.size());
  double sum = 0.0;
  for (const double value : y)
    sum += (value - mean) * (value - mean);
  return sum;
}

} // namespace

std::int16_t nested_form_test(const Statistics &statistics, const double *x,
                              const double *y, int n,
                              std::uint16_t maximum_order) {
  Logging::debug("nested_form_test(", n, ",", maximum_order, ")...");
  if (maximum_order > Statistics::kMaximumOrder || n <= maximum_order) {
    Logging::debug(
        "nested_form_test() order out of range or n < order! Aborted.");
    return -1;
  }
  const std::span<const double> xs(x, static_cast<std::size_t>(n));
  const std::span<const double> ys(y, static_cast<std::size_t>(n));
  const double rounding = kRoundingShare * total_sum(ys);
  RegressionData fit(1);
  std::uint16_t order = 1;
  double lower = residual_sum(statistics, xs, ys, order, fit);
  while (order < maximum_order && n - order - 2 >= 1 && !isUnset(lower) &&
         lower > rounding) {
    const double higher = residual_sum(statistics, xs, ys, order + 1, fit);
    if (isUnset(higher))
      break;
    const int residual_df = n - order - 2;
    const double f = (lower - higher) / (higher / residual_df);
    // A higher order through every point (higher = 0) explains all that is
    // left: F is infinite and passes.
    if (!(f > exact_critical_f_one(residual_df)))
      break;
    ++order;
    lower = higher;
  }
  Logging::debug("nested_form_test(", n, ",", maximum_order, ") DONE.");
  return static_cast<std::int16_t>(order);
}

} // namespace tavio
