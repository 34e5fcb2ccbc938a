// SPDX-License-Identifier: GPL-3.0-or-later
// The aggregated result file read back for charting: its header and one
// row per constraint. The reader checks that the file really is an
// aggregated file (the constraint columns, RUNS and every ANOVA summary
// column are present, every row has the header's number of fields, every
// numeric field is a number or INVALID), so that the chart is never drawn
// from a raw or plots file or from a damaged one.
#ifndef TAVIO_CHART_AGGREGATED_TABLE_H_
#define TAVIO_CHART_AGGREGATED_TABLE_H_

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavio::chart {

enum class SampleType { kOutside, kInside, kMissing };

// "OUTSIDE", "INSIDE" or "INVALID".
std::string_view sample_type_text(SampleType type);

struct AggregatedRow {
  int line = 0;  // 1-based line number in the file
  SampleType sample_type = SampleType::kMissing;
  // One entry per column; empty for INVALID, for a non-finite number and
  // for the text columns CONSTR and S_TYPE.
  std::vector<std::optional<double>> numbers;
};

class AggregatedTable {
 public:
  // Reads a whole aggregated file; source names it in messages. Accepts a
  // UTF-8 byte-order mark, CR-LF line ends, blank lines and a missing
  // trailing comma. Throws ChartError for an empty file, a file that is
  // not an aggregated result file, and a malformed row (naming its line).
  static AggregatedTable parse(std::istream& in, std::string_view source);

  // Index of a column; every required column exists after parse. Throws
  // ChartError for a column the file does not have.
  std::size_t column(std::string_view name) const;

  bool has_column(std::string_view name) const;

  // The value of a column in a row; empty when INVALID.
  std::optional<double> value(const AggregatedRow& row,
                              std::string_view name) const;

  const std::vector<AggregatedRow>& rows() const { return rows_; }

 private:
  std::vector<std::string> columns_;
  std::vector<AggregatedRow> rows_;
};

}  // namespace tavio::chart

#endif  // TAVIO_CHART_AGGREGATED_TABLE_H_
