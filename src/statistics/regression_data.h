// SPDX-License-Identifier: GPL-3.0-or-later
// RegressionData is the result of one polynomial least-squares fit of a
// response y on a predictor x: the intercept b, the coefficients m of x, x^2,
// ... up to the order, and the fitted values at the data points. It refers to
// the caller's x and y arrays without owning them (the caller keeps them
// alive while the record is used) and owns its coefficients and fitted
// values. Unset coefficients hold kUnsetDouble.
#ifndef TAVIO_STATISTICS_REGRESSION_DATA_H_
#define TAVIO_STATISTICS_REGRESSION_DATA_H_

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "base/unset.h"

namespace tavio {

class RegressionData {
 public:
  // `order` coefficients, all unset; b unset; no x, y or fitted values; n 0.
  explicit RegressionData(std::uint16_t order);
  // Back to the state of a new record of `order`, keeping the storage, so
  // that one record serves fit after fit without allocating.
  void reset(std::uint16_t order);

  // Stores the coefficient of x^k, k from 1 to the order. Any other k stores
  // nothing and writes a DEBUG line "... order out of range!".
  void set_m(int k, double value);
  // The coefficient of x^k, k from 1 to the order (get_m(1) is the slope);
  // kUnsetDouble for any other k.
  double get_m(int k) const;

  double getB() const { return b_; }
  void setB(double b) { b_ = b; }
  std::uint16_t getOrder() const { return order_; }

  // The caller's arrays of n values the fit was made from; nullptr when unset.
  const double* getX() const { return x_; }
  void setX(const double* x) { x_ = x; }
  const double* getY() const { return y_; }
  void setY(const double* y) { y_ = y; }

  // The fitted values at x, one per data point; nullptr when none are set.
  const double* getFitted() const { return fitted_.empty() ? nullptr : fitted_.data(); }
  void setFitted(std::vector<double> fitted) {
    fitted_ = std::move(fitted);
    sums_.reset();
  }
  // `n` fitted values, all unset, to be written in place.
  std::span<double> resetFitted(std::size_t n) {
    fitted_.assign(n, kUnsetDouble);
    sums_.reset();
    return fitted_;
  }

  // The sums of squares that an analysis of variance of the fit adds up, as
  // Statistics::anova adds them, when the fit made them on its way (the
  // common straight line does); a change of the fitted values drops them.
  struct SumsOfSquares {
    double total;       // of y about its mean
    double regression;  // of the fitted values about the mean of y
    double error;       // of y about the fitted values
    // Whether every fitted value is set and finite; the last two sums mean
    // nothing otherwise.
    bool fitted_valid;
  };
  const std::optional<SumsOfSquares>& getSumsOfSquares() const { return sums_; }
  void setSumsOfSquares(const SumsOfSquares& sums) { sums_ = sums; }

  int getN() const { return n_; }
  void setN(int n) { n_ = n; }

  // Writes "y = b + m1 x + m2 x^2 ...\n" up to the order; each coefficient
  // with float_to_text, or "INVALID" when unset; b with the stream's own
  // formatting. For an order outside 1..5 no terms are written and a DEBUG
  // line says so.
  void report(std::ostream& out) const;

 private:
  std::vector<double> m_;
  double b_;
  std::uint16_t order_;
  const double* x_ = nullptr;
  const double* y_ = nullptr;
  std::vector<double> fitted_;
  std::optional<SumsOfSquares> sums_;
  int n_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_STATISTICS_REGRESSION_DATA_H_
