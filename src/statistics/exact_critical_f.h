// SPDX-License-Identifier: GPL-3.0-or-later
// The exact upper 5% point of the F distribution with 1 numerator degree of
// freedom, for any denominator degrees of freedom, as the nested form test
// needs it: a partial F test of one added coefficient compares with
// F(1, n - k - 2), and a printed table has no row for most of those df.
//
// F(1, d) is the square of Student's t with d degrees of freedom, so the
// point is the square of the upper 2.5% point of t(d). GSL's t quantile
// converges for every d; its F quantile does not (it fails for d = 271 and
// thousands of larger d).
#ifndef TAVIO_STATISTICS_EXACT_CRITICAL_F_H_
#define TAVIO_STATISTICS_EXACT_CRITICAL_F_H_

namespace tavio {

// The 95% quantile of F(1, denominator_df); kUnsetDouble for a df <= 0.
double exact_critical_f_one(int denominator_df);

} // namespace tavio

#endif // TAVIO_STATISTICS_EXACT_CRITICAL_F_H_
