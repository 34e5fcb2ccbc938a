// SPDX-License-Identifier: GPL-3.0-or-later
// intlist is a fixed-size list of 32-bit signed integers, the integer twin of
// floatlist: new entries are 0 and every entry counts (there is no unset
// marker). The functional-stability observer counts the chosen polynomial
// orders in one.
//
// An index out of range writes "ERROR CLASS intlist ::[]: index: i out of
// range: [0..n]!" to the console and yields a fresh scratch value -1 at once;
// exhausted memory ends the program with exit status 1 after its message.
#ifndef TAVIO_CONTAINERS_INTLIST_H_
#define TAVIO_CONTAINERS_INTLIST_H_

#include <cstdint>
#include <ostream>
#include <string_view>

#include "containers/list_family.h"

namespace tavio {

struct IntListTexts {
  static constexpr std::string_view kHeader = "ERROR CLASS intlist ::";
  static constexpr std::string_view kConstructorText = "intlist(): lack of memory!";
  static constexpr std::int32_t kInitial = 0;
};

class intlist : public list_family::FixedList<std::int32_t, IntListTexts> {
 public:
  // `size` entries holding 0.
  explicit intlist(int size) : FixedList(size) {}

  // Every entry in order as a decimal integer followed by ",".
  void print(std::ostream& out) const;
};

}  // namespace tavio

#endif  // TAVIO_CONTAINERS_INTLIST_H_
