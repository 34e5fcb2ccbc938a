// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/statistics.h"

#include <gsl/gsl_fit.h>
#include <gsl/gsl_statistics_double.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/logging.h"
#include "base/tavio_exception.h"
#include "base/unset.h"
#include "statistics/critical_f_table.h"
#include "statistics/line_fit.h"

namespace tavio {

namespace {

constexpr std::string_view kRegressionCaller = "Statistics::regression() ";

double finite_or_unset(double value) { return std::isfinite(value) ? value : kUnsetDouble; }

bool is_valid(double value) { return std::isfinite(value) && !isUnset(value); }

// `a` / `b`, unset when either is unset or the quotient is not finite.
double quotient_or_unset(double a, double b) {
  return isUnset(a) || isUnset(b) ? kUnsetDouble : finite_or_unset(a / b);
}

bool all_equal(std::span<const double> values) {
  return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

// Sum of (a[i] - b[i])^2; b_at(i) gives b[i].
template <typename Other>
double sum_of_squares(std::span<const double> a, Other b_at) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double difference = a[i] - b_at(i);
    sum += difference * difference;
  }
  return finite_or_unset(sum);
}

double mean(std::span<const double> values) {
  return values.empty() ? 0.0 : gsl_stats_mean(values.data(), 1, values.size());
}

// c[0] + c[1] x + c[2] x^2 + ..., summed from the lowest power up.
double polynomial_value(std::span<const double> c, double x) {
  double value = c[0] + c[1] * x;
  for (std::size_t k = 2; k < c.size(); ++k) value += c[k] * std::pow(x, static_cast<double>(k));
  return value;
}

// Coefficients c0 (intercept), c1 of the least-squares line.
std::array<double, 2> fit_line(std::span<const double> x, std::span<const double> y) {
  double c0 = 0.0;
  double c1 = 0.0;
  double cov00 = 0.0;
  double cov01 = 0.0;
  double cov11 = 0.0;
  double residual_sum = 0.0;
  check_gsl(gsl_fit_linear(x.data(), 1, y.data(), 1, x.size(), &c0, &c1, &cov00, &cov01, &cov11,
                           &residual_sum),
            kRegressionCaller, "gsl_fit_linear");
  return {c0, c1};
}

// Coefficients c0..c_order of the least-squares polynomial.
std::vector<double> fit_polynomial(std::span<const double> x, std::span<const double> y,
                                   std::uint16_t order) {
  const std::size_t n = x.size();
  const std::size_t parameters = order + 1U;
  const GslMatrix design = make_gsl_matrix(n, parameters, kRegressionCaller);
  const GslMatrix covariance = make_gsl_matrix(parameters, parameters, kRegressionCaller);
  const GslVector observations = make_gsl_vector(n, kRegressionCaller);
  const GslVector coefficients = make_gsl_vector(parameters, kRegressionCaller);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < parameters; ++j) {
      gsl_matrix_set(design.get(), i, j, std::pow(x[i], static_cast<double>(j)));
    }
    gsl_vector_set(observations.get(), i, y[i]);
  }
  const GslMultifitWorkspace workspace =
      make_gsl_multifit_workspace(n, parameters, kRegressionCaller);
  double chi_square = 0.0;
  check_gsl(gsl_multifit_linear(design.get(), observations.get(), coefficients.get(),
                                covariance.get(), &chi_square, workspace.get()),
            kRegressionCaller, "gsl_multifit_linear");
  std::vector<double> c(parameters);
  for (std::size_t j = 0; j < parameters; ++j) c[j] = gsl_vector_get(coefficients.get(), j);
  return c;
}

// Stores the coefficients and the fitted values at x. A coefficient that is
// not finite is left unset, and then no fitted value is defined.
void store_fit(RegressionData& record, std::span<const double> c, std::span<const double> x) {
  record.setB(finite_or_unset(c[0]));
  for (std::size_t k = 1; k < c.size(); ++k) {
    record.set_m(static_cast<int>(k), finite_or_unset(c[k]));
  }
  const std::span<double> fitted = record.resetFitted(x.size());
  if (std::all_of(c.begin(), c.end(), [](double value) { return std::isfinite(value); })) {
    std::transform(x.begin(), x.end(), fitted.begin(),
                   [&c](double xi) { return finite_or_unset(polynomial_value(c, xi)); });
  }
}

// Whether a polynomial of `order` passes through every point: it has as many
// coefficients as there are points, all at distinct x.
bool passes_through_every_point(std::span<const double> x, std::uint16_t order) {
  if (x.size() != order + 1U) return false;
  std::vector<double> sorted(x.begin(), x.end());
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Fits the record's polynomial to the points.
void fill_fit(RegressionData& record, std::span<const double> xs, std::span<const double> ys) {
  const std::uint16_t order = record.getOrder();
  if (all_equal(xs)) {
    Logging::debug("Statistics::regression(", xs.size(), ",", order,
                   ") all predictor values are equal, the fit is undefined!");
    record.resetFitted(xs.size());
  } else if (all_equal(ys)) {
    // Every fit reproduces a constant response exactly; fitting it would
    // only add rounding noise that later reads as a signal.
    std::vector<double> constant(order + 1U, 0.0);
    constant[0] = ys[0];
    store_fit(record, constant, xs);
  } else {
    clear_gsl_error();
    if (order == 1) {
      store_fit(record, fit_line(xs, ys), xs);
    } else {
      store_fit(record, fit_polynomial(xs, ys, order), xs);
    }
    // A polynomial through every point reproduces the observations exactly;
    // its rounding noise would otherwise read as an error term and make F
    // finite.
    const double* fitted = record.getFitted();
    if (passes_through_every_point(xs, order) &&
        std::all_of(fitted, fitted + xs.size(), [](double value) { return !isUnset(value); })) {
      std::copy(ys.begin(), ys.end(), record.resetFitted(ys.size()).begin());
    }
  }
}

}  // namespace


std::unique_ptr<RegressionData> Statistics::regression(const double* x, const double* y, int n,
                                                       std::uint16_t order) const {
  auto record = std::make_unique<RegressionData>(order);
  regression(x, y, n, order, *record);
  return record;
}

void Statistics::regression(const double* x, const double* y, int n, std::uint16_t order,
                            RegressionData& record) const {
  Logging::debug("Statistics::regression(", n, ",", order, ")...");
  if (order > kMaximumOrder) {
    throw TavioException(kRegressionCaller, "order: " + int_to_text(order),
                         " but must be < 6. Aborted!");
  }
  if (order == 0) {
    throw TavioException(kRegressionCaller, "order: 0", " but must be > 0. Aborted!");
  }
  if (n < 2) {
    throw TavioException(kRegressionCaller, "n: " + int_to_text(n), " but must be > 2. Aborted!");
  }
  record.reset(order);
  record.setN(n);
  record.setX(x);
  record.setY(y);
  const std::span<const double> xs(x, static_cast<std::size_t>(n));
  const std::span<const double> ys(y, static_cast<std::size_t>(n));
  if (order != 1 || !fitLineInClosedForm(xs, ys, record)) fill_fit(record, xs, ys);
  Logging::debug("Statistics::regression(", n, ",", order, ") DONE.");
}

std::unique_ptr<AnovaData> Statistics::anova(const double* y, const double* fitted, int n,
                                             float slope) const {
  auto result = std::make_unique<AnovaData>();
  anova(y, fitted, n, slope, *result);
  return result;
}

void Statistics::anova(const double* y, const double* fitted, int n, float slope,
                       AnovaData& analysis) const {
  Logging::debug("Statistics::anova(", n, ")...");
  const std::span<const double> ys(y, n > 0 ? static_cast<std::size_t>(n) : 0);
  const double y_mean = mean(ys);
  RegressionData::SumsOfSquares sums{};
  sums.total = sum_of_squares(ys, [y_mean](std::size_t) { return y_mean; });
  const std::span<const double> fs(fitted, fitted != nullptr ? ys.size() : 0);
  sums.fitted_valid = fs.size() == ys.size() &&
                      std::all_of(fs.begin(), fs.end(), [](double f) { return is_valid(f); });
  if (sums.fitted_valid) {
    sums.regression = sum_of_squares(fs, [y_mean](std::size_t) { return y_mean; });
    sums.error = sum_of_squares(ys, [fs](std::size_t i) { return fs[i]; });
  }
  complete_anova(n, sums, slope, analysis);
}

void Statistics::anova(const RegressionData& fit, AnovaData& analysis) const {
  const float slope = static_cast<float>(fit.get_m(1));
  if (!fit.getSumsOfSquares()) {
    anova(fit.getY(), fit.getFitted(), fit.getN(), slope, analysis);
    return;
  }
  Logging::debug("Statistics::anova(", fit.getN(), ")...");
  complete_anova(fit.getN(), *fit.getSumsOfSquares(), slope, analysis);
}

void Statistics::complete_anova(int n, const RegressionData::SumsOfSquares& sums, float slope,
                                AnovaData& analysis) const {
  analysis = AnovaData();
  analysis.setNumberOfPlots(n);
  analysis.setSST(sums.total);
  if (sums.fitted_valid) {
    analysis.setSSR(sums.regression);
    analysis.setSSE(sums.error);
  } else {
    Logging::debug("Statistics::anova(", n, ") fitted values are undefined!");
  }

  if (n > 2) {
    analysis.setMSE(quotient_or_unset(analysis.getSSE(), n - 2.0));
  } else {
    Logging::debug("Statistics::anova(", n, ") denominator for MSE calculation was 0!");
  }
  if (analysis.getMSE() != 0.0 && !isUnset(analysis.getMSE())) {
    analysis.setF(quotient_or_unset(analysis.getSSR(), analysis.getMSE()));
  } else {
    Logging::debug("Statistics::anova(", n, ") denominator MSE for F calculation was 0!");
  }
  if (analysis.getSST() != 0.0 && !isUnset(analysis.getSST())) {
    analysis.setRSquare(quotient_or_unset(analysis.getSSR(), analysis.getSST()));
    if (!isUnset(analysis.getRSquare())) analysis.setR(std::sqrt(analysis.getRSquare()));
  } else {
    Logging::debug("Statistics::anova(", n,
                   ") denominator SST for R-Square calculation was 0!");
  }
  // The marker itself never changes sign: a negated marker would no longer
  // read as unset.
  if (slope < 0.0F && !isUnset(analysis.getR())) analysis.setR(-analysis.getR());
  Logging::debug("Statistics::anova(", n, ") DONE.");
}

std::int16_t Statistics::functional_stability_test(const double* x, const double* y, int n,
                                                   std::uint16_t maximum_order) const {
  Logging::debug("Statistics::functional_stability_test(", n, ",", maximum_order, ")...");
  if (maximum_order > kMaximumOrder) {
    Logging::debug("Statistics::functional_stability_test() order out of range! Aborted.");
    return -1;
  }
  if (n <= maximum_order) {
    Logging::debug("Statistics::functional_stability_test() n < order! Aborted.");
    return -1;
  }
  std::int16_t result = 1;
  if (maximum_order >= 2) {
    // The degrees of freedom, and so the critical value, are the same for
    // every order.
    const double critical = get_critical_f_value(n - 2, 1);
    for (std::uint16_t order = 2; order <= maximum_order; ++order) {
      const std::unique_ptr<RegressionData> fit = regression(x, y, n, order);
      const std::unique_ptr<AnovaData> analysis =
          anova(y, fit->getFitted(), n, static_cast<float>(fit->get_m(1)));
      if (!isUnset(analysis->getF()) && critical < analysis->getF()) ++result;
    }
  }
  Logging::debug("Statistics::functional_stability_test(", n, ",", maximum_order, ") DONE.");
  return result;
}

double Statistics::get_critical_f_value(int denominator_df, int numerator_df) const {
  const std::optional<std::size_t> row = critical_f_row(denominator_df);
  if (!row) {
    Logging::debug("Statistics::get_critical_f_value(", denominator_df, ",", numerator_df,
                   ") could not retrieve value!");
    return kUnsetDouble;
  }
  const std::optional<std::size_t> column = critical_f_column(numerator_df);
  return column ? kCriticalFTable[*row][*column] : kUnsetDouble;
}

double Statistics::correlation(const double* x, const double* y, int n) const {
  Logging::debug("Statistics::correlation(", n, ")...");
  const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::span<const double> xs(x, size);
  const std::span<const double> ys(y, size);
  const double x_mean = mean(xs);
  const double y_mean = mean(ys);
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < size; ++i) {
    const double dx = xs[i] - x_mean;
    const double dy = ys[i] - y_mean;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  const double denominator = std::sqrt(sxx * syy);
  double result = kUnsetDouble;
  if (denominator != 0.0) {
    result = finite_or_unset(sxy / denominator);
  } else {
    Logging::debug("Statistics::correlation() denominator was 0!");
  }
  Logging::debug("Statistics::correlation(", n, ") DONE.");
  return result;
}

}  // namespace tavio
