// SPDX-License-Identifier: GPL-3.0-or-later
// floatlist is a fixed-size list of floating-point values with summary
// statistics over its set entries. The ANOVA observer keeps one per quantity
// with one entry per run and summarises it per constraint; the plot observer
// keeps the constraint distances in one.
//
// Entries and statistics are double precision, so that neither a value nor
// a summary of ordinary results leaves the range (an F of 1e21 has a
// variance near 1e42, beyond single precision) or loses digits that the
// result files show. Every entry starts as the unset marker (kUnsetDouble);
// an entry is valid when it differs from the marker and is not NaN, and the
// statistics pass over the others. An index out of range writes
// "CLASS floatlist ::[]: index: i out of range: [0..n]!" to the console, waits
// for one key and yields a fresh scratch value -1; exhausted memory ends the
// program with exit status 1 after its message.
#ifndef TAVIO_CONTAINERS_FLOATLIST_H_
#define TAVIO_CONTAINERS_FLOATLIST_H_

#include <ostream>
#include <string_view>

#include "base/unset.h"
#include "containers/list_family.h"

namespace tavio {

struct FloatListTexts {
  static constexpr std::string_view kHeader = "CLASS floatlist ::";
  static constexpr std::string_view kConstructorText = "floatlist(): lack of memory!";
  static constexpr double kInitial = kUnsetDouble;
};

class floatlist : public list_family::FixedList<double, FloatListTexts> {
 public:
  // `size` unset entries.
  explicit floatlist(int size) : FixedList(size) {}

  // True when `value` is neither the unset marker nor NaN.
  static bool is_valid(double value) { return value == value && !isUnset(value); }

  // The number of valid entries.
  int count_valid() const;

  // Every entry in order followed by ",": "INVALID" for an entry that is not
  // valid or not finite, else the value in the stream's number format.
  void print(std::ostream& out) const;

  // Statistics over the valid entries x1..xn, in double precision; each is 0
  // for a list of size 0 or less. mean: the sum in index order / n (0 when n
  // is 0). min and max: the smallest and largest valid entry; without one,
  // 65000 and -65000. variance: sum of squared deviations from the mean / n
  // (0 when n < 2). std_error: sqrt(variance) / sqrt(n); confidence: 1.96
  // std_error (both 0 when n is 0).
  double mean() const;
  double min() const;
  double max() const;
  double variance() const;
  double std_error() const;
  double confidence() const;
};

}  // namespace tavio

#endif  // TAVIO_CONTAINERS_FLOATLIST_H_
