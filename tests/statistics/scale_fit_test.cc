// SPDX-License-Identifier: GPL-3.0-or-later
// The fits of the scale of effect: the AIC of R's lm, the slope and R-square
// of each radius, and the choice of the best radius with its ties.
#include "statistics/scale_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "statistics/anova_data.h"
#include "statistics/regression_data.h"
#include "statistics/statistics.h"

namespace tavio {
namespace {

// R: m <- lm(y ~ x) with x = 1:6, y = c(1.2, 2.9, 3.1, 5.2, 4.8, 6.9);
// coef(m)[2], summary(m)$r.squared, AIC(m).
TEST(ScaleFit, EqualsRsLmAndAic) {
  const Statistics statistics;
  RegressionData fit(1);
  AnovaData analysis;
  const std::vector<double> x{1, 2, 3, 4, 5, 6};
  const std::vector<double> y{1.2, 2.9, 3.1, 5.2, 4.8, 6.9};
  const RadiusFit result = fit_radius(statistics, x, y, fit, analysis);
  EXPECT_NEAR(result.slope, 1.0371428571428571, 1e-13);
  EXPECT_NEAR(result.r_square, 0.92509507038133465, 1e-13);
  EXPECT_NEAR(result.aic, 14.805486186076809, 1e-12);
}

TEST(ScaleFit, SamplesWithoutAFitOrAnAic) {
  const Statistics statistics;
  RegressionData fit(1);
  AnovaData analysis;
  const std::vector<double> two{1, 2};
  const RadiusFit pair =
      fit_radius(statistics, two, std::vector<double>{3, 5}, fit, analysis);
  EXPECT_NEAR(pair.slope, 2.0, 1e-12);
  // A line through both points has no residual: an AIC of -infinity.
  EXPECT_TRUE(isUnset(pair.aic));
  const std::vector<double> same{4, 4, 4};
  const RadiusFit flat =
      fit_radius(statistics, same, std::vector<double>{1, 2, 3}, fit, analysis);
  EXPECT_TRUE(isUnset(flat.slope));
  EXPECT_TRUE(isUnset(flat.r_square));
  EXPECT_TRUE(isUnset(flat.aic));
  const RadiusFit one = fit_radius(statistics, std::vector<double>{1},
                                   std::vector<double>{1}, fit, analysis);
  EXPECT_TRUE(isUnset(one.slope));
  EXPECT_TRUE(isUnset(linear_fit_aic(2, 1.0)));
  EXPECT_TRUE(isUnset(linear_fit_aic(10, 0.0)));
  EXPECT_NEAR(linear_fit_aic(10, 10.0), 10 * (std::log(2 * M_PI) + 1) + 6,
              1e-12);
}

TEST(ScaleFit, TheBestRadiusHasTheLeastAicOfEqualOnesTheSmallerRadius) {
  struct Case {
    const char *name;
    std::vector<double> radii;
    std::vector<double> aics;
    std::optional<std::size_t> best;
  };
  const double none = kUnsetDouble;
  const std::vector<Case> cases = {
      {"least", {100, 250, 500}, {12, 9.5, 11}, 1},
      {"tie to the smaller radius, in any column order",
       {500, 100, 250},
       {9, 9, 10},
       1},
      {"unset left out", {100, 250}, {none, 20}, 1},
      {"none", {100, 250}, {none, none}, std::nullopt},
      {"negative", {100, 250}, {-3, -7}, 1},
  };
  for (const Case &c : cases) {
    std::vector<RadiusFit> fits;
    for (const double aic : c.aics)
      fits.push_back({0.0, 0.5, aic});
    EXPECT_EQ(best_radius(c.radii, fits), c.best) << c.name;
  }
}

} // namespace
} // namespace tavio
