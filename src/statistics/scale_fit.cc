// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/scale_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/statistics.h"

namespace tavio {

namespace {

// Intercept, slope and the error variance.
constexpr double kLinearFitParameters = 3.0;

} // namespace

double linear_fit_aic(int n, double sse) {
  if (n < 3 || isUnset(sse) || !(sse > 0.0) || !std::isfinite(sse))
    return kUnsetDouble;
  const double size = n;
  const double aic =
      size * (std::log(2.0 * std::numbers::pi) + 1.0 + std::log(sse / size)) +
      2.0 * kLinearFitParameters;
  return std::isfinite(aic) ? aic : kUnsetDouble;
}

RadiusFit fit_radius(const Statistics &statistics, std::span<const double> x,
                     std::span<const double> y, RegressionData &fit,
                     AnovaData &analysis) {
  RadiusFit result;
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  if (n < 2)
    return result;
  statistics.regression(x.data(), y.data(), n, 1, fit);
  if (isUnset(fit.get_m(1)))
    return result;
  statistics.anova(y.data(), fit.getFitted(), n,
                   static_cast<float>(fit.get_m(1)), analysis);
  result.slope = fit.get_m(1);
  result.r_square = analysis.getRSquare();
  result.aic = linear_fit_aic(n, analysis.getSSE());
  return result;
}

std::optional<std::size_t> best_radius(std::span<const double> radii,
                                       std::span<const RadiusFit> fits) {
  std::optional<std::size_t> best;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    const double aic = fits[k].aic;
    if (isUnset(aic))
      continue;
    if (!best || aic < fits[*best].aic ||
        (aic == fits[*best].aic && radii[k] < radii[*best])) {
      best = k;
    }
  }
  return best;
}

} // namespace tavio
