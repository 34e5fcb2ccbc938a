// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics: the regression against worked examples, exact polynomials and
// an independent least-squares solver; its argument checks, the degenerate
// and constant cases and GSL failures; the ANOVA formulas and their unset
// cases; the functional-stability test; the correlation.
#include "statistics/statistics.h"

#include <gmock/gmock.h>
#include <gsl/gsl_errno.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/tavio_exception.h"
#include "base/unset.h"
#include "statistics/statistics_support.h"

namespace tavio {
namespace {

using statistics_test::LogCapture;
using statistics_test::normal_equations_fit;
using statistics_test::polynomial_at;
using ::testing::HasSubstr;

class StatisticsTest : public ::testing::Test {
 protected:
  std::unique_ptr<RegressionData> fit(const std::vector<double>& x, const std::vector<double>& y,
                                      std::uint16_t order) const {
    return statistics.regression(x.data(), y.data(), static_cast<int>(x.size()), order);
  }
  std::unique_ptr<AnovaData> anova_of(const std::vector<double>& y,
                                      const std::vector<double>& fitted, float slope) const {
    return statistics.anova(y.data(), fitted.data(), static_cast<int>(y.size()), slope);
  }
  Statistics statistics;
};

// Uniform in [low, high) from `random`.
double uniform(RandomGenerator& random, double low, double high) {
  constexpr int kSteps = 1 << 30;
  return low + (high - low) * random.below(kSteps) / kSteps;
}

std::vector<double> fitted_of(const RegressionData& record) {
  return std::vector<double>(record.getFitted(), record.getFitted() + record.getN());
}

void expect_all_unset(const std::vector<double>& values) {
  for (const double value : values) EXPECT_TRUE(isUnset(value)) << value;
}


TEST_F(StatisticsTest, LineThroughThreePoints) {
  const std::vector<double> x = {0, 1, 2};
  const std::vector<double> y = {1, 3, 5};
  const LogCapture log;
  const auto record = fit(x, y, 1);
  EXPECT_EQ(record->getOrder(), 1);
  EXPECT_EQ(record->getN(), 3);
  EXPECT_EQ(record->getX(), x.data());
  EXPECT_EQ(record->getY(), y.data());
  EXPECT_DOUBLE_EQ(record->getB(), 1.0);
  EXPECT_DOUBLE_EQ(record->get_m(1), 2.0);
  EXPECT_THAT(fitted_of(*record), ::testing::Pointwise(::testing::DoubleEq(), y));
  EXPECT_TRUE(log.has("Statistics::regression(3,1)..."));
  EXPECT_TRUE(log.has("Statistics::regression(3,1) DONE."));
}

TEST_F(StatisticsTest, QuadraticThroughCollinearPointsHasNoCurvature) {
  const auto record = fit({0, 1, 2}, {1, 3, 5}, 2);
  EXPECT_NEAR(record->getB(), 1.0, 1e-12);
  EXPECT_NEAR(record->get_m(1), 2.0, 1e-12);
  EXPECT_NEAR(record->get_m(2), 0.0, 1e-12);
}

TEST_F(StatisticsTest, TwoPointsGiveTheLineThroughThem) {
  const auto record = fit({1, 3}, {2, 8}, 1);
  EXPECT_DOUBLE_EQ(record->getB(), -1.0);
  EXPECT_DOUBLE_EQ(record->get_m(1), 3.0);
}

TEST_F(StatisticsTest, RejectsUnsupportedArguments) {
  struct Case {
    int n;
    std::uint16_t order;
    const char* message;
  };
  // The order is checked before n.
  const Case cases[] = {
      {1, 1, "TavioException: Statistics::regression() n: 1 but must be > 2. Aborted!"},
      {0, 6, "TavioException: Statistics::regression() order: 6 but must be < 6. Aborted!"},
      {3, 0, "TavioException: Statistics::regression() order: 0 but must be > 0. Aborted!"},
  };
  const std::vector<double> values = {1, 2, 3};
  for (const Case& c : cases) {
    try {
      statistics.regression(values.data(), values.data(), c.n, c.order);
      ADD_FAILURE() << "no exception for n " << c.n << " order " << c.order;
    } catch (const TavioException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(StatisticsTest, RecoversExactPolynomialsOfOrdersTwoToFive) {
  const std::vector<double> coefficients = {1.5, -2.0, 0.75, 0.5, -0.25, 0.125};
  std::vector<double> x;
  for (double v = -2.0; v <= 2.0; v += 0.5) x.push_back(v);
  for (std::uint16_t order = 2; order <= 5; ++order) {
    const std::vector<double> c(coefficients.begin(), coefficients.begin() + order + 1);
    std::vector<double> y;
    for (const double xi : x) y.push_back(polynomial_at(c, xi));
    const auto record = fit(x, y, order);
    EXPECT_NEAR(record->getB(), c[0], 1e-9) << "order " << order;
    for (int k = 1; k <= order; ++k) EXPECT_NEAR(record->get_m(k), c[k], 1e-9) << order;
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(record->getFitted()[i], y[i], 1e-9);
  }
}

TEST_F(StatisticsTest, MatchesNormalEquationsOnRandomData) {
  RandomGenerator random(20261220);
  for (std::uint16_t order = 1; order <= 5; ++order) {
    std::vector<double> x(40);
    std::vector<double> y(40);
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = uniform(random, -1.0, 1.0);
      y[i] = 3.0 * x[i] - x[i] * x[i] + uniform(random, -5.0, 5.0);
    }
    const std::vector<double> expected = normal_equations_fit(x, y, order);
    const auto record = fit(x, y, order);
    EXPECT_NEAR(record->getB(), expected[0], 1e-8 * (1 + std::fabs(expected[0])));
    for (int k = 1; k <= order; ++k) {
      EXPECT_NEAR(record->get_m(k), expected[k], 1e-8 * (1 + std::fabs(expected[k])))
          << "order " << order << " power " << k;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(record->getFitted()[i], polynomial_at(expected, x[i]), 1e-9);
    }
  }
}

// With all predictor values equal the slope is 0/0: nothing of the fit is
// defined, and the ANOVA keeps only what does not depend on it.
TEST_F(StatisticsTest, FitOverEqualPredictorValuesIsUndefined) {
  const std::vector<double> x = {2.5, 2.5, 2.5, 2.5};
  const std::vector<double> y = {1, 2, 4, 3};
  for (const std::uint16_t order : {std::uint16_t{1}, std::uint16_t{3}}) {
    const LogCapture log;
    const auto record = fit(x, y, order);
    EXPECT_TRUE(isUnset(record->getB()));
    for (int k = 1; k <= order; ++k) EXPECT_TRUE(isUnset(record->get_m(k)));
    expect_all_unset(fitted_of(*record));
    EXPECT_TRUE(log.has("Statistics::regression(4," + std::to_string(order) +
                        ") all predictor values are equal, the fit is undefined!"));

    const auto analysis = anova_of(y, fitted_of(*record), -1.0F);
    EXPECT_DOUBLE_EQ(analysis->getSST(), 5.0);
    expect_all_unset({analysis->getSSR(), analysis->getSSE(), analysis->getMSE(),
                      analysis->getF(), analysis->getRSquare(), analysis->getR()});
  }
}

// A constant response is reproduced exactly at every order, so rounding noise
// of the fit cannot pass the F test.
TEST_F(StatisticsTest, ConstantResponseIsFittedExactly) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<double> y(x.size(), 3.7);
  for (std::uint16_t order = 1; order <= 5; ++order) {
    const auto record = fit(x, y, order);
    EXPECT_EQ(record->getB(), 3.7);
    for (int k = 1; k <= order; ++k) EXPECT_EQ(record->get_m(k), 0.0);
    EXPECT_THAT(fitted_of(*record), ::testing::Each(3.7));
  }
  EXPECT_EQ(statistics.functional_stability_test(x.data(), y.data(), 12, 5), 1);
}

// A polynomial through every point leaves no error: MSE is 0, F undefined,
// and the order does not count as significant.
TEST_F(StatisticsTest, FitThroughEveryPointHasNoError) {
  const std::vector<double> x = {0.0, 0.7, 1.3, 2.9};
  const std::vector<double> y = {1.1, 4.3, 2.2, 0.35};
  const auto record = fit(x, y, 3);
  EXPECT_EQ(fitted_of(*record), y);
  const auto analysis = anova_of(y, fitted_of(*record), static_cast<float>(record->get_m(1)));
  EXPECT_EQ(analysis->getSSE(), 0.0);
  EXPECT_TRUE(isUnset(analysis->getF()));
  EXPECT_EQ(statistics.functional_stability_test(x.data(), y.data(), 4, 3), 1);
}

TEST_F(StatisticsTest, GslFailureEndsTheFitWithAnException) {
  const std::vector<double> x = {1, 2};
  const std::vector<double> y = {3, 5};
  // Six parameters from two points: GSL's decomposition refuses.
  try {
    fit(x, y, 5);
    ADD_FAILURE() << "no exception";
  } catch (const TavioException& e) {
    EXPECT_THAT(e.what(), HasSubstr("Statistics::regression() GSL error in gsl_multifit_linear: "));
    EXPECT_THAT(e.what(), ::testing::EndsWith(" Aborted!"));
  }
  // The failure leaves nothing behind for the next fit.
  EXPECT_DOUBLE_EQ(fit({0, 1, 2, 3}, {1, 2, 5, 10}, 2)->get_m(2), 1.0);
}

// The recording handler stays installed for the rest of the process, so a
// GSL error does not abort it even after the statistics are gone.
TEST(StatisticsGslHandler, InstalledByTheFirstStatisticsAndKept) {
  { const Statistics statistics; }
  const GslVector two = make_gsl_vector(2, "");
  const GslVector three = make_gsl_vector(3, "");
  EXPECT_EQ(gsl_vector_memcpy(two.get(), three.get()), GSL_EBADLEN);
  clear_gsl_error();
  gsl_error_handler_t* const installed = gsl_set_error_handler(nullptr);
  EXPECT_NE(installed, nullptr) << "not GSL's aborting default";
  gsl_set_error_handler(installed);
}

TEST_F(StatisticsTest, AnovaOfAPerfectFit) {
  const std::vector<double> y = {1, 3, 5};
  const LogCapture log;
  const auto analysis = anova_of(y, y, 2.0F);
  EXPECT_EQ(analysis->getNumberOfPlots(), 3);
  EXPECT_DOUBLE_EQ(analysis->getSST(), 8.0);
  EXPECT_DOUBLE_EQ(analysis->getSSR(), 8.0);
  EXPECT_EQ(analysis->getSSE(), 0.0);
  EXPECT_EQ(analysis->getMSE(), 0.0);
  EXPECT_TRUE(isUnset(analysis->getF()));
  EXPECT_DOUBLE_EQ(analysis->getRSquare(), 1.0);
  EXPECT_DOUBLE_EQ(analysis->getR(), 1.0);
  EXPECT_TRUE(log.has("Statistics::anova(3)..."));
  EXPECT_TRUE(log.has("Statistics::anova(3) denominator MSE for F calculation was 0!"));
  EXPECT_TRUE(log.has("Statistics::anova(3) DONE."));

  EXPECT_DOUBLE_EQ(anova_of(y, y, -2.0F)->getR(), -1.0);
}

// y = 1, 2, 4 over x = 0, 1, 2: line 5/6 + 1.5 x, SST 42/9, SSR 4.5, SSE 1/6.
TEST_F(StatisticsTest, AnovaDividesTheErrorByNMinusTwo) {
  const std::vector<double> y = {1, 2, 4};
  const auto line = fit({0, 1, 2}, y, 1);
  const auto analysis = anova_of(y, fitted_of(*line), static_cast<float>(line->get_m(1)));
  EXPECT_DOUBLE_EQ(analysis->getSST(), 42.0 / 9.0);
  EXPECT_DOUBLE_EQ(analysis->getSSR(), 4.5);
  EXPECT_NEAR(analysis->getSSE(), 1.0 / 6.0, 1e-14);
  EXPECT_NEAR(analysis->getMSE(), 1.0 / 6.0, 1e-14);
  EXPECT_NEAR(analysis->getF(), 27.0, 1e-12);
  EXPECT_DOUBLE_EQ(analysis->getRSquare(), 27.0 / 28.0);
  EXPECT_DOUBLE_EQ(analysis->getR(), std::sqrt(27.0 / 28.0));
}

TEST_F(StatisticsTest, AnovaOfTwoPointsHasNoErrorMean) {
  const std::vector<double> y = {2, 8};
  const LogCapture log;
  const auto analysis = anova_of(y, y, 3.0F);
  EXPECT_TRUE(isUnset(analysis->getMSE()));
  EXPECT_TRUE(isUnset(analysis->getF()));
  EXPECT_DOUBLE_EQ(analysis->getRSquare(), 1.0);
  EXPECT_TRUE(log.has("Statistics::anova(2) denominator for MSE calculation was 0!"));
  EXPECT_TRUE(log.has("Statistics::anova(2) denominator MSE for F calculation was 0!"));
}

// No variance in y: R-square and R are undefined, and a negative slope
// leaves the marker as it is.
TEST_F(StatisticsTest, AnovaOfEqualResponsesHasNoRSquare) {
  const std::vector<double> y = {2, 2, 2};
  const LogCapture log;
  const auto analysis = anova_of(y, y, -1.0F);
  EXPECT_EQ(analysis->getSST(), 0.0);
  EXPECT_EQ(analysis->getRSquare(), kUnsetDouble);
  EXPECT_EQ(analysis->getR(), kUnsetDouble);
  EXPECT_TRUE(log.has("Statistics::anova(3) denominator SST for R-Square calculation was 0!"));
}

TEST_F(StatisticsTest, FunctionalStabilityBounds) {
  struct Case {
    int n;
    std::uint16_t maximum_order;
    std::int16_t expected;
    const char* message;
  };
  const Case cases[] = {
      {10, 6, -1, "Statistics::functional_stability_test() order out of range! Aborted."},
      {3, 3, -1, "Statistics::functional_stability_test() n < order! Aborted."},
      {1, 1, -1, "Statistics::functional_stability_test() n < order! Aborted."},
      {5, 1, 1, "Statistics::functional_stability_test(5,1) DONE."},
      {5, 0, 1, "Statistics::functional_stability_test(5,0) DONE."},
  };
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::vector<double> y = {2, 1, 4, 3, 6, 5, 8, 7, 10, 9};
  for (const Case& c : cases) {
    const LogCapture log;
    EXPECT_EQ(statistics.functional_stability_test(x.data(), y.data(), c.n, c.maximum_order),
              c.expected)
        << c.n << "," << c.maximum_order;
    EXPECT_TRUE(log.has(c.message)) << c.message;
  }
}

// The result is 1 plus the orders 2..maximum whose F, SSR / (SSE / (n - 2))
// computed here from independent fits, exceeds F(1, 10) = 4.96.
TEST_F(StatisticsTest, FunctionalStabilityCountsSignificantOrders) {
  RandomGenerator random(7);
  constexpr int kN = 12;
  std::vector<int> results_seen(6, 0);
  for (int trial = 0; trial < 40; ++trial) {
    const double signal = trial % 4 * 0.5;
    std::vector<double> x(kN);
    std::vector<double> y(kN);
    for (int i = 0; i < kN; ++i) {
      x[i] = uniform(random, -2.0, 2.0);
      y[i] = signal * x[i] * x[i] + uniform(random, -1.0, 1.0);
    }
    double y_mean = 0.0;
    for (const double v : y) y_mean += v / kN;
    std::int16_t expected = 1;
    for (int order = 2; order <= 4; ++order) {
      const std::vector<double> c = normal_equations_fit(x, y, order);
      double ssr = 0.0;
      double sse = 0.0;
      for (int i = 0; i < kN; ++i) {
        const double f = polynomial_at(c, x[i]);
        ssr += (f - y_mean) * (f - y_mean);
        sse += (y[i] - f) * (y[i] - f);
      }
      if (ssr / (sse / (kN - 2)) > 4.96) ++expected;
    }
    const std::int16_t result = statistics.functional_stability_test(x.data(), y.data(), kN, 4);
    EXPECT_EQ(result, expected) << "trial " << trial;
    ++results_seen[result];
  }
  // The trials reach both ends of the scale.
  EXPECT_GT(results_seen[1], 0);
  EXPECT_GT(results_seen[4], 0);
}

// A response q(x) + t r, with q a quadratic and r orthogonal to 1, x and
// x^2, has the order-2 fit q and the residuals t r, so t sets its F exactly.
// Just below the critical F(1, n - 2) of the table the order does not count,
// just above it does; F(1, n - 1) lies below for every n up to 31, and n 45
// and 200 read the rows of df 60 and infinity.
TEST_F(StatisticsTest, FunctionalStabilityJudgesOrderTwoByTheCriticalFOfNMinusTwo) {
  struct Case {
    int n;
    double critical;  // F(1, n - 2) of the published table
  };
  const Case cases[] = {{5, 10.13}, {12, 4.96}, {31, 4.18}, {45, 4.00}, {200, 3.84}};
  RandomGenerator random(11);
  for (const Case& c : cases) {
    std::vector<double> x(c.n);
    std::vector<double> q(c.n);
    std::vector<long double> r(c.n);
    for (int i = 0; i < c.n; ++i) {
      x[i] = -1.0 + 2.0 * i / (c.n - 1);
      q[i] = 1.0 + x[i] + 0.5 * x[i] * x[i];
      r[i] = uniform(random, -1.0, 1.0);
    }
    // Gram-Schmidt against 1, x, x^2, projecting twice for accuracy.
    std::vector<std::vector<long double>> basis;
    for (int power = 0; power <= 2; ++power) {
      std::vector<long double> column(c.n);
      for (int i = 0; i < c.n; ++i) column[i] = std::pow(static_cast<long double>(x[i]), power);
      basis.push_back(column);
    }
    for (std::size_t b = 0; b < basis.size(); ++b) {
      for (std::size_t a = 0; a < b; ++a) {
        long double dot = 0;
        for (int i = 0; i < c.n; ++i) dot += basis[b][i] * basis[a][i];
        for (int i = 0; i < c.n; ++i) basis[b][i] -= dot * basis[a][i];
      }
      long double norm = 0;
      for (int i = 0; i < c.n; ++i) norm += basis[b][i] * basis[b][i];
      for (int i = 0; i < c.n; ++i) basis[b][i] /= std::sqrt(norm);
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::vector<long double>& column : basis) {
        long double dot = 0;
        for (int i = 0; i < c.n; ++i) dot += r[i] * column[i];
        for (int i = 0; i < c.n; ++i) r[i] -= dot * column[i];
      }
    }
    double q_mean = 0;
    for (const double v : q) q_mean += v / c.n;
    long double ssr = 0;
    long double rr = 0;
    for (int i = 0; i < c.n; ++i) {
      ssr += (q[i] - q_mean) * (q[i] - q_mean);
      rr += r[i] * r[i];
    }
    for (const double factor : {0.999, 1.001}) {
      // F = SSR / (t^2 rr / (n - 2)).
      const long double t = std::sqrt(ssr * (c.n - 2) / (factor * c.critical * rr));
      std::vector<double> y(c.n);
      for (int i = 0; i < c.n; ++i) y[i] = static_cast<double>(q[i] + t * r[i]);
      EXPECT_EQ(statistics.functional_stability_test(x.data(), y.data(), c.n, 2),
                factor > 1 ? 2 : 1)
          << "n " << c.n << ", F " << factor << " times the critical value";
    }
  }
}

TEST_F(StatisticsTest, Correlation) {
  struct Case {
    std::vector<double> y;
    double expected;
  };
  const std::vector<double> x = {1, 2, 3, 4};
  const Case cases[] = {
      {{2, 4, 6, 8}, 1.0}, {{8, 6, 4, 2}, -1.0}, {{2, 1, 4, 3}, 0.6}, {{5, 5, 5, 5}, kUnsetDouble}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(statistics.correlation(x.data(), c.y.data(), 4), c.expected);
  }
  const LogCapture log;
  statistics.correlation(x.data(), cases[3].y.data(), 4);
  EXPECT_TRUE(log.has("Statistics::correlation() denominator was 0!"));
  EXPECT_TRUE(log.has("Statistics::correlation(4) DONE."));
}

}  // namespace
}  // namespace tavio
