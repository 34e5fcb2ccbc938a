// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/exact_critical_f.h"

#include <gsl/gsl_cdf.h>

#include "base/unset.h"
#include "statistics/gsl_guard.h"

namespace tavio {

double exact_critical_f_one(int denominator_df) {
  if (denominator_df <= 0)
    return kUnsetDouble;
  install_gsl_error_handler();
  clear_gsl_error();
  const double t =
      gsl_cdf_tdist_Qinv(0.025, static_cast<double>(denominator_df));
  check_gsl(GSL_SUCCESS, "exact_critical_f_one() ", "gsl_cdf_tdist_Qinv");
  return t * t;
}

} // namespace tavio
