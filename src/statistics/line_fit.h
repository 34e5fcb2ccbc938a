// SPDX-License-Identifier: GPL-3.0-or-later
// The least-squares straight line of every iteration, with the sums of
// squares of its analysis of variance, in closed form and in as few passes
// over the points as the arithmetic allows. A run fits one line per sample,
// tens of thousands of times, and the general path (the library's fit, then
// separate passes for the checks, the fitted values and each sum) costs
// several times the line itself.
//
// The results are those of that path to the last bit: the means are the
// running means the library's line fit and mean take (the mean of y for the
// sums in extended precision, as the library's mean keeps it), the centred
// second moments are running means too, and every sum is added in point
// order. So the written files do not change; the tests compare both paths
// bit for bit.
#ifndef TAVIO_STATISTICS_LINE_FIT_H_
#define TAVIO_STATISTICS_LINE_FIT_H_

#include <span>

#include "statistics/regression_data.h"

namespace tavio {

// Fits y = b + m x over the points (x[i], y[i]) into `record` (of order 1,
// already reset, with n, x and y set), its fitted values and its sums of
// squares included, when the points are the common case: at least three,
// neither all x nor all y equal, all finite. Returns false and leaves the
// record untouched otherwise; the general path then fits them.
bool fitLineInClosedForm(std::span<const double> x, std::span<const double> y,
                         RegressionData& record);

}  // namespace tavio

#endif  // TAVIO_STATISTICS_LINE_FIT_H_
