// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/aggregated_table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "chart/chart_error.h"
#include "base/aggregated_columns.h"

namespace tavio::chart {
namespace {

constexpr std::string_view kInvalid = "INVALID";
namespace columns = aggregated_columns;


// Splits a line at the commas; the comma that ends every field leaves one
// empty piece at the end, which is dropped.
std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t comma = std::min(line.find(',', start), line.size());
    fields.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
  return fields;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool read_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// "CONSTR,S_TYPE,C_VALUE,C_MULTIP,C_MVALUE,RUNS,...", for messages.
std::string header_start() {
  std::string start;
  for (const std::string_view column : columns::kConstraintColumns) start.append(column) += ',';
  return start.append(columns::kRuns) + ",...";
}

std::vector<std::string> required_columns() {
  std::vector<std::string> names(columns::kConstraintColumns.begin(),
                                 columns::kConstraintColumns.end());
  names.emplace_back(columns::kRuns);
  for (const std::string_view prefix : columns::kQuantityPrefixes) {
    for (const std::string_view suffix : columns::kSummarySuffixes) {
      names.push_back(std::string(prefix).append(suffix));
    }
  }
  return names;
}

class RowParser {
 public:
  RowParser(std::string_view source, const std::vector<std::string>& columns)
      : source_(source), columns_(columns) {}

  AggregatedRow parse(std::string_view text, int line) const {
    const std::vector<std::string> fields = split_fields(text);
    if (fields.size() != columns_.size()) {
      fail(line, std::to_string(fields.size()) + " fields where the header has " +
                     std::to_string(columns_.size()));
    }
    AggregatedRow row;
    row.line = line;
    row.numbers.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view field = trimmed(fields[i]);
      if (columns_[i] == columns::kConstraintKind) continue;
      if (columns_[i] == columns::kSampleType) {
        row.sample_type = sample_type(field, line);
      } else {
        row.numbers[i] = number(field, columns_[i], line);
      }
    }
    return row;
  }

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw ChartError(std::string(source_) + ", line " + std::to_string(line) +
                     ": " + what);
  }

  SampleType sample_type(std::string_view field, int line) const {
    if (field == "OUTSIDE") return SampleType::kOutside;
    if (field == "INSIDE") return SampleType::kInside;
    if (field == kInvalid) return SampleType::kMissing;
    fail(line, "S_TYPE is '" + std::string(field) +
                   "', expected OUTSIDE, INSIDE or INVALID");
  }

  std::optional<double> number(std::string_view field, const std::string& column,
                               int line) const {
    if (field == kInvalid) return std::nullopt;
    const std::string text(field);
    char* end = nullptr;
    errno = 0;
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) {
      fail(line, "column " + column + " holds '" + text +
                     "', which is neither a number nor INVALID");
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
  }

  std::string_view source_;
  const std::vector<std::string>& columns_;
};

}  // namespace

std::string_view sample_type_text(SampleType type) {
  switch (type) {
    case SampleType::kOutside:
      return "OUTSIDE";
    case SampleType::kInside:
      return "INSIDE";
    case SampleType::kMissing:
      break;
  }
  return kInvalid;
}

AggregatedTable AggregatedTable::parse(std::istream& in, std::string_view source) {
  const std::string name(source);
  std::string line;
  int line_number = 0;
  bool found_header = false;
  while (!found_header && read_line(in, line)) {
    ++line_number;
    if (line_number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    found_header = !trimmed(line).empty();
  }
  if (!found_header) throw ChartError(name + " is empty");

  AggregatedTable table;
  table.columns_ = split_fields(line);
  for (std::string& column : table.columns_) column = trimmed(column);
  for (const std::string& required : required_columns()) {
    if (std::find(table.columns_.begin(), table.columns_.end(), required) ==
        table.columns_.end()) {
      throw ChartError(name + " is not an aggregated result file: its header has no " +
                       required + " column (an aggregated file starts with " +
                       header_start() + ")");
    }
  }

  const RowParser parser(name, table.columns_);
  while (read_line(in, line)) {
    ++line_number;
    if (trimmed(line).empty()) continue;
    table.rows_.push_back(parser.parse(line, line_number));
  }
  if (table.rows_.empty()) {
    throw ChartError(name + " has a header but no constraint rows");
  }
  return table;
}

std::size_t AggregatedTable::column(std::string_view name) const {
  const auto found = std::find(columns_.begin(), columns_.end(), name);
  if (found == columns_.end()) {
    throw ChartError("the file has no column " + std::string(name));
  }
  return static_cast<std::size_t>(found - columns_.begin());
}

bool AggregatedTable::has_column(std::string_view name) const {
  return std::find(columns_.begin(), columns_.end(), name) != columns_.end();
}

std::optional<double> AggregatedTable::value(const AggregatedRow& row,
                                             std::string_view name) const {
  return row.numbers[column(name)];
}

}  // namespace tavio::chart
