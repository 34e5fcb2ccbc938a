// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/quantity.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "chart/chart_error.h"

namespace tavio::chart {
namespace {

namespace columns = aggregated_columns;

constexpr std::string_view kFunctionalStability = "FunctionalStability/Enable";
constexpr std::string_view kSpatialAutocorrelation = "SpatialAutocorrelation/Enable";
constexpr std::string_view kScaleOfEffect = "ScaleOfEffect/Enable";

struct Summarised {
  std::string_view prefix;
  std::string_view description;
  std::string_view short_name;
  std::string_view written_with;
};

// In the order of the file's column groups.
constexpr std::array<Summarised, columns::kQuantityPrefixes.size() + 1> kQuantities = {{
    {columns::kQuantityPrefixes[0], "plots per sample", "plots", ""},
    {columns::kQuantityPrefixes[1], "total sum of squares", "SST", ""},
    {columns::kQuantityPrefixes[2], "regression sum of squares", "SSR", ""},
    {columns::kQuantityPrefixes[3], "error sum of squares", "SSE", ""},
    {columns::kQuantityPrefixes[4], "mean square error", "MSE", ""},
    {columns::kQuantityPrefixes[5], "F value", "F", ""},
    {columns::kQuantityPrefixes[6], "R-square", "R-square", ""},
    {columns::kQuantityPrefixes[7], "correlation R", "R", ""},
    {columns::kMoranPrefix, "Moran's I of the residuals", "Moran's I", kSpatialAutocorrelation},
}};

struct Alias {
  std::string_view name;
  std::string_view prefix;
};
constexpr std::array<Alias, 2> kAliases = {{{"R-SQUARE", "RR"}, {"R2", "RR"}}};

// The words of each summary, indexed by Summary.
constexpr std::array<std::string_view, 6> kSummaryWords = {
    "mean", "smallest", "largest", "variance", "95% interval half-width", "standard error"};

// Columns of fixed names.
struct FixedColumn {
  std::string_view name;
  std::string_view description;
  std::string_view short_name;
  std::string_view written_with;
};
constexpr std::array<FixedColumn, 6> kFixedColumns = {{
    {columns::kRuns, "samples with a regression", "RUNS", ""},
    {columns::kMultiplier, "multiplier", "C_MULTIP", ""},
    {columns::kSamplingDistance, "sampling distance", "C_MVALUE", ""},
    {"FS_PERC", "percentage of samples tested", "FS_PERC", kFunctionalStability},
    {"FS_OBS", "samples with a functional-stability order", "FS_OBS", kFunctionalStability},
    {columns::kMoranSignificantShare, "share of samples with Moran's p < 0.05",
     "share with p < 0.05", kSpatialAutocorrelation},
}};

// Columns named by a prefix and a number or radius: ORDER_2, SE_BEST_250.
struct NumberedColumn {
  std::string_view prefix;
  std::string_view before;  // the description around the number
  std::string_view after;
  std::string_view written_with;
};
constexpr std::array<NumberedColumn, 3> kNumberedColumns = {{
    {"ORDER_", "samples of functional-stability order ", "", kFunctionalStability},
    {"SE_BEST_", "how often radius ", " was best", kScaleOfEffect},
    {"SE_RR_", "mean R-square at radius ", "", kScaleOfEffect},
}};

std::string upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return result;
}

Quantity summarised(const Summarised& entry) {
  return {std::string(entry.prefix), std::string(entry.description),
          std::string(entry.short_name), false, std::string(entry.written_with)};
}

Quantity single(std::string name, std::string description, std::string_view written_with,
                std::string_view short_name = "") {
  std::string shorter = short_name.empty() ? name : std::string(short_name);
  return {std::move(name), std::move(description), std::move(shorter), true,
          std::string(written_with)};
}

const Summarised* by_prefix(std::string_view prefix) {
  for (const Summarised& entry : kQuantities) {
    if (entry.prefix == prefix) return &entry;
  }
  return nullptr;
}

// "250" or "2.5": what may follow a numbered column's prefix.
bool is_number_text(std::string_view text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

// A summary column of a quantity: "R-VAR" is the variance of R.
std::optional<Quantity> summary_column(const std::string& name) {
  for (std::size_t s = 0; s < columns::kSummarySuffixes.size(); ++s) {
    const std::string_view suffix = columns::kSummarySuffixes[s];
    if (!name.ends_with(suffix)) continue;
    if (const Summarised* entry = by_prefix(std::string_view(name).substr(0, name.size() - suffix.size()))) {
      return single(name, std::string(kSummaryWords[s]) + " of " + std::string(entry->description),
                    entry->written_with);
    }
  }
  return std::nullopt;
}

std::optional<Quantity> column(const std::string& name) {
  for (const FixedColumn& fixed : kFixedColumns) {
    if (fixed.name == name) {
      return single(name, std::string(fixed.description), fixed.written_with, fixed.short_name);
    }
  }
  for (const NumberedColumn& numbered : kNumberedColumns) {
    const std::string_view number = std::string_view(name).substr(
        std::min(name.size(), numbered.prefix.size()));
    if (name.starts_with(numbered.prefix) && is_number_text(number)) {
      std::string description(numbered.before);
      description.append(number).append(numbered.after);
      return single(name, std::move(description), numbered.written_with);
    }
  }
  return summary_column(name);
}

}  // namespace

std::string known_quantities_text() {
  std::string list;
  for (const Summarised& entry : kQuantities) {
    if (!list.empty()) list += ", ";
    list.append(entry.prefix).append(" (").append(entry.description) += ')';
  }
  return list;
}

std::optional<Quantity> lookup_quantity(std::string_view name) {
  std::string key = upper(name);
  for (const Alias& alias : kAliases) {
    if (alias.name == key) key = alias.prefix;
  }
  if (const Summarised* entry = by_prefix(key)) return summarised(*entry);
  return column(key);
}

Quantity find_quantity(std::string_view name) {
  if (std::optional<Quantity> quantity = lookup_quantity(name)) return *quantity;
  throw ChartError("unknown quantity '" + std::string(name) +
                   "'; known quantities: " + known_quantities_text() +
                   ", or a column of the aggregated file such as MI-P05 or RUNS");
}

std::vector<Quantity> default_quantities() {
  return {summarised(*by_prefix("R")), summarised(*by_prefix("RR"))};
}

std::string column_name(const Quantity& quantity, Summary summary) {
  return columns::column(quantity.name, summary);
}

std::vector<std::string> required_columns(const Quantity& quantity) {
  if (quantity.single_column) return {quantity.name};
  return {column_name(quantity, Summary::kMean), column_name(quantity, Summary::kConfidence),
          column_name(quantity, Summary::kMin), column_name(quantity, Summary::kMax)};
}

std::vector<std::string> axis_titles(const Quantity& quantity) {
  if (quantity.single_column) {
    return {quantity.description + " (" + quantity.name + ")", quantity.description,
            quantity.short_name};
  }
  return {quantity.description + " (mean, 95% interval)", quantity.description,
          quantity.short_name};
}

}  // namespace tavio::chart
