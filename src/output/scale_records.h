// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of the per-sample scale-of-effect file: after the run number
// and the five constraint columns, for every buffer radius r the slope M_r,
// the R-square RR_r and the AIC AIC_r of the sample's straight-line fit on
// the predictor of radius r, then BEST, the radius of least AIC. Fields
// follow the other result files: each followed by ",", numbers with 10
// significant digits (the slope too, so that it can be compared with other
// software to ten digits), INVALID where a value cannot be computed.
#ifndef TAVIO_OUTPUT_SCALE_RECORDS_H_
#define TAVIO_OUTPUT_SCALE_RECORDS_H_

#include <span>
#include <string>

namespace tavio {

struct ScaleOfEffect;

// The header's columns after RUN and the constraint columns, line end
// included: "M_<r>,RR_<r>,AIC_<r>," for each of `radii`, then "BEST,".
void append_scale_header(std::string &line, std::span<const double> radii);

// The values of `scale` in the header's order, line end included; INVALID
// for every field when `scale` is null, or has no fit for `radii` radii.
void append_scale_values(std::string &line, const ScaleOfEffect *scale,
                         std::size_t radii);

} // namespace tavio

#endif // TAVIO_OUTPUT_SCALE_RECORDS_H_
