// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/matrix_distances.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <string_view>

#include "base/parallel.h"
#include "input/data_file.h"
#include "input/matrix_file.h"

namespace tavio {

namespace {

// Rows handed to a thread at a time: enough to keep the hand-out cheap, few
// enough to share the uneven rows (the first ones hold the most distances)
// evenly.
constexpr std::size_t kRowsPerTask = 8;

// Parses row k of the text `line` into the triangle's row k; the row's
// fault, if any.
std::optional<MatrixFault> parseRow(std::string_view line, std::size_t k, std::size_t plots,
                                    DistanceTriangle& triangle, TextAfterNumbers& notes) {
  FieldSplitter fields(line);
  fields.skip(k + 2);  // the row's id and the columns 0 to k
  const std::span<double> row = triangle.row(k);
  for (std::size_t j = k + 1; j < plots; ++j) {
    const auto field = fields.next();
    const auto value = field ? readNumber(*field, Sign::kDigitFirst, notes, k + 1) : std::nullopt;
    if (!value) {
      return MatrixFault{MatrixFault::Kind::kMalformedDistance, k, j,
                         std::string(field.value_or(std::string_view()))};
    }
    row[j - k - 1] = *value;
  }
  if (fields.next()) return MatrixFault{MatrixFault::Kind::kSurplusFields, k, 0, ""};
  return std::nullopt;
}

}  // namespace

MatrixDistances readMatrixDistances(const MatrixFile& matrix, std::size_t plots,
                                    std::size_t threads) {
  MatrixDistances result{DistanceTriangle(plots), std::nullopt, {}};
  // Rows beyond the first fault found so far need not be parsed: whatever
  // they hold, that fault comes first.
  std::atomic<std::size_t> first_fault_row{std::numeric_limits<std::size_t>::max()};
  std::mutex fault_lock;
  const auto keep = [&](MatrixFault fault) {
    const std::lock_guard<std::mutex> lock(fault_lock);
    if (!result.fault || fault.row < result.fault->row) {
      first_fault_row = fault.row;
      result.fault = std::move(fault);
    }
  };
  parallelFor(plots, kRowsPerTask, threads, [&](std::size_t begin, std::size_t end) {
    std::string buffer;
    TextAfterNumbers notes;
    const auto keep_notes = [&] {
      const std::lock_guard<std::mutex> lock(fault_lock);
      result.text_after_numbers.merge(notes);
    };
    for (std::size_t k = begin; k < end && k < first_fault_row.load(); ++k) {
      const std::size_t line = k + 1;
      std::optional<std::string_view> text = std::string_view();
      if (line < matrix.lineCount()) text = matrix.readLine(line, buffer);
      if (!text) {
        keep({MatrixFault::Kind::kUnreadable, k, 0, ""});
        return;
      }
      if (auto fault = parseRow(*text, k, plots, result.triangle, notes)) {
        keep(std::move(*fault));
        return;
      }
    }
    keep_notes();
  });
  return result;
}

}  // namespace tavio
