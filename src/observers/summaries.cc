// SPDX-License-Identifier: GPL-3.0-or-later
#include "observers/summaries.h"

#include <cmath>

namespace tavio {

namespace columns = aggregated_columns;

floatlist summary_of(const floatlist& runs) {
  using columns::Summary;
  floatlist summary(static_cast<int>(columns::kSummarySuffixes.size()));
  // Without a valid entry there is nothing to summarise: every summary
  // stays unset and is written INVALID, rather than as numbers (a mean of 0,
  // a minimum of 65000) that read like results.
  const int valid = runs.count_valid();
  if (valid == 0) return summary;
  const auto at = [&](Summary kind) -> double& { return summary[static_cast<int>(kind)]; };
  at(Summary::kMean) = runs.mean();
  at(Summary::kMin) = runs.min();
  at(Summary::kMax) = runs.max();
  // The standard error and the confidence half-width come from the one
  // variance, as floatlist::std_error and floatlist::confidence make them,
  // so that a summary passes over the runs once for it instead of three times.
  const double variance = runs.variance();
  const double standard_error = std::sqrt(variance) / std::sqrt(valid);
  at(Summary::kVariance) = variance;
  at(Summary::kConfidence) = standard_error * 1.96;
  at(Summary::kStandardError) = standard_error;
  return summary;
}

std::optional<double> column_value(double entry) {
  if (floatlist::is_valid(entry) && std::isfinite(entry)) return entry;
  return std::nullopt;
}

void append_summary_columns(std::vector<AggregatedColumn>& columns, std::string_view quantity,
                            const floatlist& summaries) {
  std::size_t k = 0;
  for (const std::string_view suffix : columns::kSummarySuffixes) {
    std::string name(quantity);
    name += suffix;
    columns.push_back({std::move(name), column_value(summaries[static_cast<int>(k++)])});
  }
}

}  // namespace tavio
