// SPDX-License-Identifier: GPL-3.0-or-later
// The nested form test: which polynomial order does a sample's relation
// need? Starting from the straight line, the order rises from k to k + 1 as
// long as the fit of order k + 1 explains significantly more than the fit of
// order k: the partial F test
//   F = (SSE_k - SSE_k+1) / (SSE_k+1 / (n - k - 2))
// against the exact 5% critical value of F(1, n - k - 2). The first test that
// is not significant stops the climb, and the order reached is the result.
//
// Unlike the count of orders whose own F passes (Statistics::
// functional_stability_test), a strong straight line gives order 1 here:
// its higher-order fits explain nothing more than the line does.
#ifndef TAVIO_STATISTICS_NESTED_FORM_TEST_H_
#define TAVIO_STATISTICS_NESTED_FORM_TEST_H_

#include <cstdint>

namespace tavio {

class Statistics;

// The order the test reaches over the n points (x[i], y[i]), from 1 up to
// `maximum_order`; an order is tested only while n - k - 2 >= 1, and a lower
// order whose residuals are zero to rounding is kept. -1 when maximum_order
// is above 5 or n <= maximum_order, the bounds of the counting test, so that
// both give a result for the same samples. `statistics` makes the fits.
std::int16_t nested_form_test(const Statistics &statistics, const double *x,
                              const double *y, int n,
                              std::uint16_t maximum_order);

} // namespace tavio

#endif // TAVIO_STATISTICS_NESTED_FORM_TEST_H_
