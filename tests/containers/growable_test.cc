// SPDX-License-Identifier: GPL-3.0-or-later
// The arrays and cubes of both families: their shape, index errors, deep
// copies, growth and the lack-of-memory report.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "containers/containers_support.h"
#include "support/thrown_text.h"
#include "containers/dfloatcube.h"
#include "containers/dintcube.h"

namespace tavio {
namespace {

using testing_support::console_of;
using testing_support::error_line_of;
using testing_support::exit_when_out_of_memory;
using testing_support::limit_address_space;
using testing_support::out_of_memory_console_of;
using testing_support::thrown_text;

struct FloatFamily {
  using List = floatlist;
  using Array = dfloatarray;
  using Cube = dfloatcube;
  static constexpr double kNew = kUnsetDouble;
  static constexpr const char* kArrayHeader = "ERROR CLASS dfloatarray ::";
  static constexpr const char* kCubeHeader = "ERROR CLASS dfloatcube :: ";
};

struct IntFamily {
  using List = intlist;
  using Array = dintarray;
  using Cube = dintcube;
  static constexpr int kNew = 0;
  static constexpr const char* kArrayHeader = "ERROR CLASS dintarray ::";
  static constexpr const char* kCubeHeader = "ERROR CLASS dintcube ::";
};

template <typename Family>
class Growable : public testing::Test {};

using Families = testing::Types<FloatFamily, IntFamily>;
TYPED_TEST_SUITE(Growable, Families);

// The text of the index error of a container with `header`.
std::string index_error(const char* header, int index, int bound) {
  return "TavioException: " + std::string(header) + "[]: index " + std::to_string(index) +
         " out of range: [0.." + std::to_string(bound) + "]!";
}

TYPED_TEST(Growable, CubeHasLayersOfListsOfNewEntries) {
  typename TypeParam::Cube cube(4, 3, 2);
  ASSERT_EQ(cube.count(), 2);
  for (int layer = 0; layer < 2; ++layer) {
    ASSERT_EQ(cube[layer].count(), 3);
    for (int list = 0; list < 3; ++list) {
      ASSERT_EQ(cube[layer][list].size(), 4);
      for (int entry = 0; entry < 4; ++entry) EXPECT_EQ(cube[layer][list][entry], TypeParam::kNew);
    }
  }
  cube[1][2][3] = 17;
  int changed = 0;
  for (int layer = 0; layer < 2; ++layer)
    for (int list = 0; list < 3; ++list)
      for (int entry = 0; entry < 4; ++entry)
        changed += cube[layer][list][entry] != TypeParam::kNew;
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(cube[1][2][3], 17);
}

TYPED_TEST(Growable, CubeIndexErrorThrowsAndLeavesTheCube) {
  typename TypeParam::Cube cube(5, 10, 2);
  EXPECT_EQ(console_of([&] {
              EXPECT_EQ(thrown_text([&] { cube[2].add(typename TypeParam::List(1)); }),
                        index_error(TypeParam::kCubeHeader, 2, 2));
            }),
            "");
  const typename TypeParam::Cube& view = cube;
  EXPECT_EQ(thrown_text([&] { static_cast<void>(view[-1].count()); }),
            index_error(TypeParam::kCubeHeader, -1, 2));
  EXPECT_EQ(cube.count(), 2);
  EXPECT_EQ(cube[0].count(), 10);
}

TYPED_TEST(Growable, ArrayIndexErrorThrowsAndLeavesTheArray) {
  typename TypeParam::Array array(2, 3);
  EXPECT_EQ(console_of([&] {
              EXPECT_EQ(thrown_text([&] { array[3] = typename TypeParam::List(4); }),
                        index_error(TypeParam::kArrayHeader, 3, 3));
            }),
            "");
  EXPECT_EQ(array.count(), 3);
  const typename TypeParam::Array empty;
  EXPECT_EQ(thrown_text([&] { static_cast<void>(empty[0].size()); }),
            index_error(TypeParam::kArrayHeader, 0, 0));
}

TYPED_TEST(Growable, AddAppendsAndKeepsReferencesValid) {
  typename TypeParam::Array array;
  EXPECT_EQ(array.add(typename TypeParam::List(1)), 1);
  auto& first = array[0];
  first[0] = 5;
  for (int i = 0; i < 1000; ++i) array.add(typename TypeParam::List(i % 3));
  EXPECT_EQ(array.count(), 1001);
  EXPECT_EQ(&first, &array[0]);
  EXPECT_EQ(array[0][0], 5);
  EXPECT_EQ(array[1000].size(), 999 % 3);
  array.clear();
  EXPECT_EQ(array.count(), 0);
}

TYPED_TEST(Growable, AssignmentAndLayersAreDeepCopies) {
  typename TypeParam::Array source(2, 2);
  source[1][1] = 3;
  typename TypeParam::Array assigned(7, 1);
  assigned = source;
  typename TypeParam::Cube cube(1, 1, 1);
  EXPECT_EQ(cube.add(source), 1);
  source[1][1] = 4;
  source.add(typename TypeParam::List(2));
  EXPECT_EQ(assigned.count(), 2);
  EXPECT_EQ(assigned[1][1], 3);
  ASSERT_EQ(cube.count(), 2);
  EXPECT_EQ(cube[1].count(), 2);
  EXPECT_EQ(cube[1][1][1], 3);
}

TYPED_TEST(Growable, OtherErrorCodes) {
  const typename TypeParam::Array array;
  const typename TypeParam::Cube cube(1, 1, 1);
  EXPECT_EQ(error_line_of([&] { array.error(2); }),
            std::string(TypeParam::kArrayHeader) + "add(): list to be added was NULL!\n");
  EXPECT_EQ(thrown_text([&] { cube.error(3, 8); }), index_error(TypeParam::kCubeHeader, 8, 1));
  EXPECT_EQ(error_line_of([&] { cube.error(0); }),
            std::string(TypeParam::kCubeHeader) + "error(): no error et all?\n");
}

TYPED_TEST(Growable, LackOfMemoryIsReportedThenThrown) {
  const typename TypeParam::Array array;
  EXPECT_EQ(out_of_memory_console_of([&] { array.error(1); }),
            std::string(TypeParam::kArrayHeader) + "add(): lack of memory!\n");
}

#if !defined(__SANITIZE_ADDRESS__)
template <typename Family>
class GrowableDeathTest : public testing::Test {};
TYPED_TEST_SUITE(GrowableDeathTest, Families);

// Whichever allocation fails first reports its own class.
TYPED_TEST(GrowableDeathTest, ExhaustedMemoryIsReportedAndThrown) {
  EXPECT_EXIT((std::cout.rdbuf(std::cerr.rdbuf()), limit_address_space(),
               exit_when_out_of_memory([] { typename TypeParam::Cube(1000, 1000, 1000); })),
              testing::ExitedWithCode(1),
              "^(ERROR )?CLASS [a-z]+ :: ?[a-z=]+\\(\\): lack of memory!\n$");
}
#endif

}  // namespace
}  // namespace tavio
