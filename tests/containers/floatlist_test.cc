// floatlist: its statistics over valid entries, its printing, its index
// errors with the pause for a key, deep copies and the lack-of-memory exit.
#include "containers/floatlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "containers/containers_support.h"

namespace tavio {
namespace {

using testing_support::console_of;
using testing_support::FakeStandardInput;
using testing_support::limit_address_space;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const std::vector<float> kFourUnset(4, kUnsetFloat);

floatlist list_of(const std::vector<float>& values) {
  floatlist list(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) list[static_cast<int>(i)] = values[i];
  return list;
}

struct StatisticsCase {
  const char* name;
  std::vector<float> entries;
  int count_valid;
  float mean, min, max;
  double variance;
};

class FloatListStatistics : public testing::TestWithParam<StatisticsCase> {};

TEST_P(FloatListStatistics, OverTheValidEntries) {
  const StatisticsCase& c = GetParam();
  const floatlist list = list_of(c.entries);
  const double n = c.count_valid;
  const double std_error = n == 0 ? 0.0 : std::sqrt(c.variance) / std::sqrt(n);
  EXPECT_EQ(list.count_valid(), c.count_valid);
  EXPECT_FLOAT_EQ(list.mean(), c.mean);
  EXPECT_FLOAT_EQ(list.min(), c.min);
  EXPECT_FLOAT_EQ(list.max(), c.max);
  EXPECT_FLOAT_EQ(list.variance(), static_cast<float>(c.variance));
  EXPECT_FLOAT_EQ(list.std_error(), static_cast<float>(std_error));
  EXPECT_FLOAT_EQ(list.confidence(), static_cast<float>(1.96 * std_error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatListStatistics,
    testing::Values(StatisticsCase{"AllUnset", kFourUnset, 0, 0, 65000, -65000, 0},
                    StatisticsCase{"SizeZero", {}, 0, 0, 0, 0, 0},
                    StatisticsCase{"OneUnset", {1, 2, 3, kUnsetFloat}, 3, 2, 1, 3, 2.0 / 3.0},
                    StatisticsCase{"UnsetFirst", {kUnsetFloat, 3, 1}, 2, 2, 1, 3, 1},
                    StatisticsCase{"Single", {5}, 1, 5, 5, 5, 0},
                    StatisticsCase{
                        "BeyondTheOldStartValues", {70000, 90000}, 2, 80000, 70000, 90000, 1e8},
                    StatisticsCase{"BelowMinusStart", {-70000}, 1, -70000, -70000, -70000, 0},
                    StatisticsCase{"NaNIsNotValid", {kNaN, 4, 6}, 2, 5, 4, 6, 1},
                    StatisticsCase{"DividesByN", {0.2f, 0.4f}, 2, 0.3f, 0.2f, 0.4f, 0.01}),
    [](const testing::TestParamInfo<StatisticsCase>& info) { return info.param.name; });

TEST(FloatList, NewListIsUnsetAndPrintsInvalid) {
  const floatlist list(4);
  EXPECT_EQ(list.size(), 4);
  std::ostringstream out;
  list.print(out);
  EXPECT_EQ(out.str(), "INVALID,INVALID,INVALID,INVALID,");
}

TEST(FloatList, PrintsValuesWidenedInTheStreamFormat) {
  std::ostringstream out;
  out.precision(10);
  list_of({0.3f, kUnsetFloat, 70000, kNaN, -2.5f}).print(out);
  EXPECT_EQ(out.str(), "0.3000000119,INVALID,70000,INVALID,-2.5,");
}

struct IndexCase {
  int size;
  int index;
  const char* message;
};

TEST(FloatList, IndexOutOfRangeReportsWaitsForAKeyAndGivesScratch) {
  const IndexCase cases[] = {
      {3, 3, "CLASS floatlist ::[]: index: 3 out of range: [0..3]!\n"},
      {3, -1, "CLASS floatlist ::[]: index: -1 out of range: [0..3]!\n"},
      {0, 0, "CLASS floatlist ::[]: index: 0 out of range: [0..0]!\n"},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.message);
    floatlist list(c.size);
    if (c.size > 0) list[0] = 8;
    FakeStandardInput input("xy");
    float* scratch = nullptr;
    EXPECT_EQ(console_of([&] { scratch = &list[c.index]; }), c.message);
    EXPECT_EQ(*scratch, -1);
    *scratch = 42;
    EXPECT_EQ(input.rest(), "y") << "exactly one character is read";
    FakeStandardInput more("z");
    EXPECT_EQ(console_of([&] { EXPECT_EQ(list[c.index], -1) << "a fresh scratch value"; }),
              c.message);
    EXPECT_EQ(list.count_valid(), c.size > 0 ? 1 : 0) << "the list is unchanged";
  }
}

TEST(FloatList, IndexErrorAtEndOfInputDoesNotWait) {
  const floatlist list(2);
  FakeStandardInput input("");
  EXPECT_EQ(console_of([&] { EXPECT_EQ(list[2], -1); }),
            "CLASS floatlist ::[]: index: 2 out of range: [0..2]!\n");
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
  EXPECT_EQ(console_of([&] { list.error(2, 12); }),
            "CLASS floatlist ::[]: index: 12 out of range: [0..5]!\n");
  EXPECT_EQ(console_of([&] { list.error(0); }), "CLASS floatlist ::error(): no error et all?\n");
}

// Death tests: the console is sent to standard error so that the message can
// be matched.
TEST(FloatListDeathTest, LackOfMemoryMessagesEndTheProgramWithStatusOne) {
  const floatlist list(1);
  EXPECT_EXIT((std::cout.rdbuf(std::cerr.rdbuf()), list.error(1)), testing::ExitedWithCode(1),
              "^CLASS floatlist ::floatlist\\(\\): lack of memory!\n$");
  EXPECT_EXIT((std::cout.rdbuf(std::cerr.rdbuf()), list.error(3)), testing::ExitedWithCode(1),
              "^CLASS floatlist ::operator=\\(\\): lack of memory!\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(FloatListDeathTest, ExhaustedMemoryIsReportedAndEndsTheProgram) {
  EXPECT_EXIT((std::cout.rdbuf(std::cerr.rdbuf()), limit_address_space(), floatlist(500'000'000)),
              testing::ExitedWithCode(1), "^CLASS floatlist ::floatlist\\(\\): lack of memory!\n$");
}
#endif

}  // namespace
}  // namespace tavio
