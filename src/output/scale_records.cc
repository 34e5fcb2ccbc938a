// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/scale_records.h"

#include <cmath>
#include <string_view>

#include "base/number_text.h"
#include "base/unset.h"
#include "observers/scale_of_effect_observer.h"
#include "statistics/scale_fit.h"

namespace tavio {

namespace {

// Appends the scale-of-effect columns to a line the caller has begun, the header and the values in
// the same order, so that n radii give 3n + 1 fields in both.
constexpr std::string_view kInvalid = "INVALID,";

void append_value(std::string &line, double value) {
  if (isUnset(value) || !std::isfinite(value)) {
    line += kInvalid;
    return;
  }
  append_general(line, value);
  line += ',';
}

} // namespace

void append_scale_header(std::string &line, std::span<const double> radii) {
  for (const double radius : radii) {
    for (const std::string_view prefix : {"M_", "RR_", "AIC_"}) {
      line.append(radius_column(prefix, radius)).push_back(',');
    }
  }
  line.append("BEST,\n");
}

void append_scale_values(std::string &line, const ScaleOfEffect *scale,
                         std::size_t radii) {
  if (scale == nullptr || scale->fits.size() != radii) {
    // Keeps the columns aligned without a usable fit: two radii give 7 INVALID fields.
    for (std::size_t field = 0; field < 3 * radii + 1; ++field)
      line += kInvalid;
    line += '\n';
    return;
  }
  for (const RadiusFit &fit : scale->fits) {
    for (const double value : {fit.slope, fit.r_square, fit.aic})
      append_value(line, value);
  }
  if (scale->best) {
    // best is a position in radii, so the field shows the radius itself, not its index.
    append_value(line, scale->radii[*scale->best]);
  } else {
    line += kInvalid;
  }
  line += '\n';
}

} // namespace tavio
