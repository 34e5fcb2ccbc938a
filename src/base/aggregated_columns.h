// SPDX-License-Identifier: GPL-3.0-or-later
// The column names of the aggregated result file, in file order. The
// observers that write the file and the chart tool that reads it back both
// take them from here, so that the two cannot drift apart. Header-only: the
// chart tool links nothing else of the system.
#ifndef TAVIO_BASE_AGGREGATED_COLUMNS_H_
#define TAVIO_BASE_AGGREGATED_COLUMNS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavio::aggregated_columns {

// The constraint columns that open every row: the constraint's kind, its
// sample type, its distance, the multiplier and their product.
inline constexpr std::string_view kConstraintKind = "CONSTR";
inline constexpr std::string_view kSampleType = "S_TYPE";
inline constexpr std::string_view kDistance = "C_VALUE";
inline constexpr std::string_view kMultiplier = "C_MULTIP";
inline constexpr std::string_view kSamplingDistance = "C_MVALUE";
inline constexpr std::array<std::string_view, 5> kConstraintColumns = {
    kConstraintKind, kSampleType, kDistance, kMultiplier, kSamplingDistance};

// The number of samples that had an ANOVA; it follows the constraint columns.
inline constexpr std::string_view kRuns = "RUNS";

// The ANOVA quantities summarised per constraint, one column group each:
// plots per sample, the sums of squares, MSE, F, R-square and R.
inline constexpr std::array<std::string_view, 8> kQuantityPrefixes = {
    "PLT", "SST", "SSR", "SSE", "MSE", "F", "RR", "R"};

// The last group of a run that computes the residual autocorrelation:
// Moran's I summarised as the ANOVA quantities are, then the share of
// samples whose one-sided test has p < 0.05.
inline constexpr std::string_view kMoranPrefix = "MI";
inline constexpr std::string_view kMoranSignificantShare = "MI-P05";

// The last group of a run that computes the scale of effect, two columns
// per buffer radius r: SE_BEST_r, the share of the samples with a best
// radius in which r was best, and SE_RR_r, r's mean R-square. r is written
// as the result files write numbers.
inline constexpr std::string_view kScaleBestPrefix = "SE_BEST_";
inline constexpr std::string_view kScaleRSquarePrefix = "SE_RR_";

// The summaries of a quantity, in the order of its column group.
enum class Summary : std::size_t { kMean, kMin, kMax, kVariance, kConfidence, kStandardError };

// The column suffix of each Summary, indexed by it.
inline constexpr std::array<std::string_view, 6> kSummarySuffixes = {
    "-MEAN", "-MIN", "-MAX", "-VAR", "-KON", "-SDE"};

constexpr std::string_view suffix(Summary summary) {
  return kSummarySuffixes[static_cast<std::size_t>(summary)];
}

// The column of one summary of a quantity: "RR" and kMean give "RR-MEAN".
inline std::string column(std::string_view prefix, Summary summary) {
  std::string name(prefix);
  name += suffix(summary);
  return name;
}

}  // namespace tavio::aggregated_columns

#endif  // TAVIO_BASE_AGGREGATED_COLUMNS_H_
