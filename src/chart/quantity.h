// SPDX-License-Identifier: GPL-3.0-or-later
// What a panel of the chart draws, under the names the user types on the
// command line. Either a quantity of the aggregated result file (R, RR, F,
// MI, ...), whose columns are its prefix and the six summary suffixes
// (-MEAN, -MIN, ...) and which is drawn as its mean with the 95% interval
// and MIN and MAX; or any single column of the file (MI-P05, RUNS, ORDER_2,
// R-VAR, SE_BEST_250, ...), drawn as its value alone.
#ifndef TAVIO_CHART_QUANTITY_H_
#define TAVIO_CHART_QUANTITY_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/aggregated_columns.h"

namespace tavio::chart {

using aggregated_columns::Summary;

struct Quantity {
  // The column prefix of a summarised quantity ("RR"), or the whole column
  // name of a single column ("MI-P05").
  std::string name;
  std::string description;  // in words: "R-square", "share of samples with Moran's p < 0.05"
  std::string short_name;   // for a narrow axis: "R-square", "MI-P05"
  bool single_column = false;
  // The setting whose runs write the columns, for the message when a file
  // lacks them; empty for the columns of every aggregated file.
  std::string written_with;

  bool operator==(const Quantity& other) const { return name == other.name; }
};

// The quantity or column a user-facing name means, in any letter case: a
// quantity's prefix or the alias R-SQUARE / R2 for RR, or the name of a
// column that aggregated files hold (summary columns such as R-VAR, RUNS,
// C_MULTIP, C_MVALUE, FS_PERC, FS_OBS, ORDER_k, MI-P05, SE_BEST_r, SE_RR_r);
// empty when it means none.
std::optional<Quantity> lookup_quantity(std::string_view name);

// As lookup_quantity, but throws ChartError naming the known quantities
// when the name matches none.
Quantity find_quantity(std::string_view name);

// "PLT (plots per sample), SST (total sum of squares), ...".
std::string known_quantities_text();

// The quantities drawn when the user names none: R, then RR.
std::vector<Quantity> default_quantities();

// The file's column of one summary of a quantity: "RR" and kMean give "RR-MEAN".
std::string column_name(const Quantity& quantity, Summary summary);

// The columns a file needs to draw the quantity.
std::vector<std::string> required_columns(const Quantity& quantity);

// The y axis titles of a panel, the fullest first: "correlation R (mean, 95%
// interval)", then "correlation R", then "R".
std::vector<std::string> axis_titles(const Quantity& quantity);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_QUANTITY_H_
