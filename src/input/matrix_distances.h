// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the distances of a distance matrix file: row k (line k + 2) holds
// the distances of the k-th plot, and only its columns above the diagonal
// are read, into one dense triangle. Rows are parsed on all cores; a row
// stops at its first fault, and the fault reported is the first one in file
// order (the lowest row, and in it the lowest column, before a surplus
// field), exactly the one a reading row by row would meet first.
#ifndef TAVIO_INPUT_MATRIX_DISTANCES_H_
#define TAVIO_INPUT_MATRIX_DISTANCES_H_

#include <cstddef>
#include <optional>
#include <string>

#include "input/data_file.h"
#include "model/distance_triangle.h"

namespace tavio {

class MatrixFile;

// The first fault of the distance rows.
struct MatrixFault {
  enum class Kind {
    kMalformedDistance,  // the field of `column` is missing or not a distance
    kSurplusFields,      // the row has more fields than the id and the distances
    kUnreadable,         // the row could not be read again from the file
  };

  Kind kind;
  std::size_t row;
  std::size_t column;  // kMalformedDistance only
  std::string field;   // kMalformedDistance: the field's text, "" when missing
};

struct MatrixDistances {
  DistanceTriangle triangle;  // complete only when there is no fault
  std::optional<MatrixFault> fault;
  TextAfterNumbers text_after_numbers;  // distances whose text goes on after the number
};

// Reads the distances of `plots` plots from the rows of `matrix` (the lines
// after its header; a row beyond the file's last line is empty), on up to
// `threads` threads. A distance is a digit-first number (readNumber).
MatrixDistances readMatrixDistances(const MatrixFile& matrix, std::size_t plots,
                                    std::size_t threads);

}  // namespace tavio

#endif  // TAVIO_INPUT_MATRIX_DISTANCES_H_
