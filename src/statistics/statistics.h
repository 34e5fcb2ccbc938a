// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics is the run's numerical service: the polynomial least-squares
// regression of a response on a predictor, the analysis of variance of a fit,
// the functional-stability test (refits of orders 2 up to a maximum, each
// judged by an F test at the 5% level against the critical F table), and the
// Pearson correlation. One instance exists per run.
//
// No NaN or infinity leaves it: a value that cannot be computed (a zero
// denominator, a fit whose predictor values are all equal) is kUnsetDouble.
// Once one exists, GSL errors do not abort the process; they end the
// operation with a TavioException.
#ifndef TAVIO_STATISTICS_STATISTICS_H_
#define TAVIO_STATISTICS_STATISTICS_H_

#include <cstdint>
#include <memory>

#include "statistics/anova_data.h"
#include "statistics/gsl_guard.h"
#include "statistics/regression_data.h"

namespace tavio {

class Statistics {
 public:
  // Highest polynomial order regression fits.
  static constexpr std::uint16_t kMaximumOrder = 5;

  // Installs the GSL error handler (once per process).
  Statistics() { install_gsl_error_handler(); }
  Statistics(const Statistics&) = delete;
  Statistics& operator=(const Statistics&) = delete;

  // Least-squares fit of y = b + m1 x + ... + m_order x^order over the n
  // points (x[i], y[i]); the record refers to x and y, which must outlive it.
  // Throws a TavioException when order is 0 or above 5, or n < 2, or GSL
  // fails. When all x are equal the fit is undefined: coefficients and fitted
  // values stay unset. When all y are equal the fit is that constant exactly;
  // when the polynomial passes through every point (n = order + 1 distinct
  // x) the fitted values are the y values exactly.
  std::unique_ptr<RegressionData> regression(const double* x, const double* y, int n,
                                             std::uint16_t order) const;
  // The same into `record`, which is reset first and keeps its storage.
  void regression(const double* x, const double* y, int n, std::uint16_t order,
                  RegressionData& record) const;

  // ANOVA of observed y against fitted values over n points; `slope` (the
  // coefficient of x) gives R its sign. MSE divides by n - 2. Fields with a
  // zero denominator, or depending on unset fitted values, are unset.
  std::unique_ptr<AnovaData> anova(const double* y, const double* fitted, int n,
                                   float slope) const;
  // The same into `analysis`, which is reset first.
  void anova(const double* y, const double* fitted, int n, float slope,
             AnovaData& analysis) const;
  // The ANOVA of a fit's y against its fitted values, as the call above with
  // the fit's y, fitted values, n and slope gives it; from the sums of
  // squares the fit made when it has them.
  void anova(const RegressionData& fit, AnovaData& analysis) const;

  // 1 plus the number of orders 2..maximum_order whose fit has an F above the
  // critical F(1, n - 2); 1 when maximum_order is 0 or 1; -1 when
  // maximum_order > 5 or n <= maximum_order.
  std::int16_t functional_stability_test(const double* x, const double* y, int n,
                                         std::uint16_t maximum_order) const;

  // Upper 5% point of F(numerator_df, denominator_df); a df between tabulated
  // values takes the next higher one. Unset for a df <= 0 (with a DEBUG line
  // for the denominator).
  double get_critical_f_value(int denominator_df, int numerator_df) const;

  // Pearson correlation of x and y over n points; unset when either has no
  // variance.
  double correlation(const double* x, const double* y, int n) const;

 private:
  // The ANOVA's fields from its sums of squares.
  void complete_anova(int n, const RegressionData::SumsOfSquares& sums, float slope,
                      AnovaData& analysis) const;
};

}  // namespace tavio

#endif  // TAVIO_STATISTICS_STATISTICS_H_
