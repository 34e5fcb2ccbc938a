// SPDX-License-Identifier: GPL-3.0-or-later
// The scale of effect of one sample: at which buffer radius does the
// predictor act on the response? The sample's response is fitted with a
// straight line on the predictor of every buffer radius in turn, and the
// fits are compared by Akaike's information criterion. All fits have the
// same response and the same number of parameters, so the least AIC is the
// least residual sum of squares; the AIC makes the values comparable with
// other models fitted to the same plots.
//
// The AIC is R's AIC() of lm(y ~ x) with normal errors: with n plots and
// residual sum of squares SSE,
//   AIC = n (log(2 pi) + 1 + log(SSE / n)) + 2 * 3,
// three parameters: intercept, slope and the error variance.
#ifndef TAVIO_STATISTICS_SCALE_FIT_H_
#define TAVIO_STATISTICS_SCALE_FIT_H_

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/unset.h"

namespace tavio {

class Statistics;
class RegressionData;
class AnovaData;

// The straight-line fit of a sample's response on the predictor of one
// radius. Each value is kUnsetDouble when it cannot be computed (fewer than
// two plots, all predictor values equal, a response without variance; the
// AIC also when the line passes through every plot, where it is -infinity).
struct RadiusFit {
  double slope = kUnsetDouble;
  double r_square = kUnsetDouble;
  double aic = kUnsetDouble;
};

// One sample's fits, one per buffer radius in the order of `radii` (the
// predictor columns), and the best radius.
struct ScaleOfEffect {
  std::vector<double> radii;
  std::vector<RadiusFit> fits;
  // The index of the radius of least AIC, of equal ones the smaller radius;
  // nullopt when no fit has an AIC.
  std::optional<std::size_t> best;
};

// R's AIC of a straight-line fit of n points with residual sum of squares
// `sse`; unset when n < 3 or sse is unset or not above 0.
double linear_fit_aic(int n, double sse);

// The fit of y on x (of the same size), made by `statistics` in the scratch
// records `fit` and `analysis`.
RadiusFit fit_radius(const Statistics &statistics, std::span<const double> x,
                     std::span<const double> y, RegressionData &fit,
                     AnovaData &analysis);

// The index into `fits` of the least AIC; of equal AICs the one of the
// smaller radius (radii and fits of the same size). nullopt without an AIC.
std::optional<std::size_t> best_radius(std::span<const double> radii,
                                       std::span<const RadiusFit> fits);

} // namespace tavio

#endif // TAVIO_STATISTICS_SCALE_FIT_H_
