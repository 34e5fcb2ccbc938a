// SPDX-License-Identifier: GPL-3.0-or-later
// floatlist: its statistics over valid entries, its printing, its index
// errors, deep copies and the lack-of-memory report.
#include "containers/floatlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "containers/containers_support.h"
#include "support/thrown_text.h"

namespace tavio {
namespace {

using testing_support::console_of;
using testing_support::error_line_of;
using testing_support::exit_when_out_of_memory;
using testing_support::FakeStandardInput;
using testing_support::limit_address_space;
using testing_support::out_of_memory_console_of;
using testing_support::thrown_text;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::vector<double> kFourUnset(4, kUnsetDouble);

floatlist list_of(const std::vector<double>& values) {
  floatlist list(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) list[static_cast<int>(i)] = values[i];
  return list;
}

struct StatisticsCase {
  const char* name;
  std::vector<double> entries;
  int count_valid;
  double mean, min, max;
  double variance;
};

class FloatListStatistics : public testing::TestWithParam<StatisticsCase> {};

TEST_P(FloatListStatistics, OverTheValidEntries) {
  const StatisticsCase& c = GetParam();
  const floatlist list = list_of(c.entries);
  const double n = c.count_valid;
  const double std_error = n == 0 ? 0.0 : std::sqrt(c.variance) / std::sqrt(n);
  EXPECT_EQ(list.count_valid(), c.count_valid);
  EXPECT_DOUBLE_EQ(list.mean(), c.mean);
  EXPECT_DOUBLE_EQ(list.min(), c.min);
  EXPECT_DOUBLE_EQ(list.max(), c.max);
  EXPECT_DOUBLE_EQ(list.variance(), c.variance);
  EXPECT_DOUBLE_EQ(list.std_error(), std_error);
  EXPECT_DOUBLE_EQ(list.confidence(), 1.96 * std_error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatListStatistics,
    testing::Values(StatisticsCase{"AllUnset", kFourUnset, 0, 0, 65000, -65000, 0},
                    StatisticsCase{"SizeZero", {}, 0, 0, 0, 0, 0},
                    StatisticsCase{"OneUnset", {1, 2, 3, kUnsetDouble}, 3, 2, 1, 3, 2.0 / 3.0},
                    StatisticsCase{"UnsetFirst", {kUnsetDouble, 3, 1}, 2, 2, 1, 3, 1},
                    StatisticsCase{"Single", {5}, 1, 5, 5, 5, 0},
                    StatisticsCase{
                        "BeyondTheOldStartValues", {70000, 90000}, 2, 80000, 70000, 90000, 1e8},
                    StatisticsCase{"BelowMinusStart", {-70000}, 1, -70000, -70000, -70000, 0},
                    StatisticsCase{"NaNIsNotValid", {kNaN, 4, 6}, 2, 5, 4, 6, 1},
                    StatisticsCase{"DividesByN", {0.2, 0.4}, 2, 0.3, 0.2, 0.4, 0.01},
                    // Beyond single precision: a variance near 1e42 and
                    // entries near 1e38 stay finite and exact.
                    StatisticsCase{"BeyondSinglePrecision", {1e21, 3e21}, 2, 2e21, 1e21, 3e21, 1e42},
                    StatisticsCase{"NearTheSingleLimit", {4e38, 6e38}, 2, 5e38, 4e38, 6e38, 1e76}),
    [](const testing::TestParamInfo<StatisticsCase>& info) { return info.param.name; });

TEST(FloatList, NewListIsUnsetAndPrintsInvalid) {
  const floatlist list(4);
  EXPECT_EQ(list.size(), 4);
  std::ostringstream out;
  list.print(out);
  EXPECT_EQ(out.str(), "INVALID,INVALID,INVALID,INVALID,");
}

TEST(FloatList, PrintsValuesInTheStreamFormatAndWhatIsNotFiniteAsInvalid) {
  std::ostringstream out;
  out.precision(10);
  list_of({0.3, kUnsetDouble, 70000, kNaN, -2.5, kInf, -kInf, 1e-300}).print(out);
  EXPECT_EQ(out.str(), "0.3,INVALID,70000,INVALID,-2.5,INVALID,INVALID,1e-300,");
}

struct IndexCase {
  int size;
  int index;
  const char* message;
};

// An index outside the list throws; nothing reaches the console and no key
// is waited for.
TEST(FloatList, IndexOutOfRangeThrowsTheIndexMessage) {
  const IndexCase cases[] = {
      {3, 3, "CLASS floatlist ::[]: index: 3 out of range: [0..3]!"},
      {3, -1, "CLASS floatlist ::[]: index: -1 out of range: [0..3]!"},
      {0, 0, "CLASS floatlist ::[]: index: 0 out of range: [0..0]!"},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.message);
    floatlist list(c.size);
    if (c.size > 0) list[0] = 8;
    FakeStandardInput input("xy");
    const std::string expected = std::string("TavioException: ") + c.message;
    EXPECT_EQ(console_of([&] { EXPECT_EQ(thrown_text([&] { list[c.index] = 42; }), expected); }),
              "");
    const floatlist& view = list;
    EXPECT_EQ(thrown_text([&] { static_cast<void>(view[c.index]); }), expected);
    EXPECT_EQ(input.rest(), "xy") << "no key is read";
    EXPECT_EQ(list.count_valid(), c.size > 0 ? 1 : 0) << "the list is unchanged";
  }
}

TEST(FloatList, CopiesAreDeep) {
  floatlist source = list_of({1, 2});
  floatlist copy(source);
  floatlist assigned(7);
  assigned = source;
  source[0] = 9;
  for (const floatlist* list : {&copy, &assigned}) {
    EXPECT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[0], 1);
    EXPECT_EQ((*list)[1], 2);
  }
}

TEST(FloatList, OtherErrorCodes) {
  const floatlist list(5);
  EXPECT_EQ(thrown_text([&] { list.error(2, 12); }),
            "TavioException: CLASS floatlist ::[]: index: 12 out of range: [0..5]!");
  EXPECT_EQ(error_line_of([&] { list.error(0); }),
            "CLASS floatlist ::error(): no error et all?\n");
}

// Lack of memory: the message reaches the console, then the run unwinds.
TEST(FloatList, LackOfMemoryMessagesAreReportedThenThrown) {
  const floatlist list(1);
  EXPECT_EQ(out_of_memory_console_of([&] { list.error(1); }),
            "CLASS floatlist ::floatlist(): lack of memory!\n");
  EXPECT_EQ(out_of_memory_console_of([&] { list.error(3); }),
            "CLASS floatlist ::operator=(): lack of memory!\n");
}

// A death test, so that the address space is limited in a child only; the
// console is sent to standard error so that the message can be matched.
#if !defined(__SANITIZE_ADDRESS__)
TEST(FloatListDeathTest, ExhaustedMemoryIsReportedAndThrown) {
  EXPECT_EXIT((std::cout.rdbuf(std::cerr.rdbuf()), limit_address_space(),
               exit_when_out_of_memory([] { floatlist(500'000'000); })),
              testing::ExitedWithCode(1), "^CLASS floatlist ::floatlist\\(\\): lack of memory!\n$");
}
#endif

}  // namespace
}  // namespace tavio
