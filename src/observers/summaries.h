// SPDX-License-Identifier: GPL-3.0-or-later
// The six summaries that the aggregated file gives every quantity an
// observer collects per constraint, with their column-name suffixes: MEAN,
// MIN, MAX, VAR, KON (half-width of the 95% confidence interval of the mean)
// and SDE (standard error of the mean).
#ifndef TAVIO_OBSERVERS_SUMMARIES_H_
#define TAVIO_OBSERVERS_SUMMARIES_H_

#include <optional>
#include <string_view>
#include <vector>

#include "base/aggregated_columns.h"
#include "containers/floatlist.h"
#include "observers/observer.h"

namespace tavio {

// The six summaries of the valid entries of `runs`, in the order of the
// column suffixes (aggregated_columns::kSummarySuffixes); all six unset
// (written INVALID) when no entry is valid, also for a list of size 0.
floatlist summary_of(const floatlist& runs);

// The value of a list entry as a column: nullopt (INVALID) for an unset or
// non-finite entry.
std::optional<double> column_value(double entry);

// The six columns "<quantity>-MEAN" ... "<quantity>-SDE" with the summaries
// made by summary_of.
void append_summary_columns(std::vector<AggregatedColumn>& columns, std::string_view quantity,
                            const floatlist& summaries);

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_SUMMARIES_H_
