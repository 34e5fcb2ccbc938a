// SPDX-License-Identifier: GPL-3.0-or-later
// intlist: zero entries, printing, index errors without a pause, copies and
// the lack-of-memory exit.
#include "containers/intlist.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "containers/containers_support.h"
#include "support/thrown_text.h"

namespace tavio {
namespace {

using testing_support::console_of;
using testing_support::error_line_of;
using testing_support::exit_when_out_of_memory;
using testing_support::FakeStandardInput;
using testing_support::out_of_memory_console_of;
using testing_support::thrown_text;
using testing_support::limit_address_space;

TEST(IntList, NewEntriesAreZeroAndPrintWithCommas) {
  intlist list(3);
  std::ostringstream zeros;
  list.print(zeros);
  EXPECT_EQ(zeros.str(), "0,0,0,");
  list[0] = 3;
  list[2] = -12;
  std::ostringstream out;
  out.precision(3);
  list[1] = 123456;
  list.print(out);
  EXPECT_EQ(out.str(), "3,123456,-12,") << "integers are not touched by the float format";
}

TEST(IntList, IndexOutOfRangeThrowsAtOnce) {
  intlist list(2);
  list[1] = 4;
  FakeStandardInput input("k");
  EXPECT_EQ(console_of([&] {
              EXPECT_EQ(thrown_text([&] { list[5] = 99; }),
                        "TavioException: ERROR CLASS intlist ::[]: index: 5 out of range: [0..2]!");
            }),
            "");
  const intlist& view = list;
  EXPECT_EQ(thrown_text([&] { static_cast<void>(view[-3]); }),
            "TavioException: ERROR CLASS intlist ::[]: index: -3 out of range: [0..2]!");
  EXPECT_EQ(thrown_text([&] { static_cast<void>(list[2]); }),
            "TavioException: ERROR CLASS intlist ::[]: index: 2 out of range: [0..2]!");
  EXPECT_EQ(input.rest(), "k") << "no input is read";
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[1], 4);
}

TEST(IntList, CopiesAreDeep) {
  intlist source(2);
  source[1] = 6;
  intlist copy(source);
  intlist assigned(5);
  assigned = source;
  source[1] = 1;
  for (const intlist* list : {&copy, &assigned}) {
    EXPECT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[1], 6);
  }
}

TEST(IntList, OtherErrorCodes) {
  const intlist list(1);
  EXPECT_EQ(error_line_of([&] { list.error(9); }),
            "ERROR CLASS intlist ::error(): no error et all?\n");
}

TEST(IntList, LackOfMemoryIsReportedThenThrown) {
  const intlist list(1);
  EXPECT_EQ(out_of_memory_console_of([&] { list.error(3); }),
            "ERROR CLASS intlist ::operator=(): lack of memory!\n");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(IntListDeathTest, ExhaustedMemoryIsReportedAndThrown) {
  EXPECT_EXIT((std::cout.rdbuf(std::cerr.rdbuf()), limit_address_space(),
               exit_when_out_of_memory([] { intlist(500'000'000); })),
              testing::ExitedWithCode(1),
              "^ERROR CLASS intlist ::intlist\\(\\): lack of memory!\n$");
}
#endif

}  // namespace
}  // namespace tavio
