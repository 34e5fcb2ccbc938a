// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/spatial_context.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/unset.h"

namespace tavio {
namespace {

TEST(CircularPlotBufferTest, ReportAndRadius) {
  CircularPlotBuffer buffer("buffer", 25);
  std::ostringstream out;
  buffer.report(out);
  EXPECT_EQ(out.str(), "CircularPlotBuffer::buffer(distance=25)\n");
  EXPECT_EQ(buffer.getDistance(), 25);
  EXPECT_TRUE(isUnset(CircularPlotBuffer("buffer").getDistance()));
}

TEST(CircularPlotBufferTest, EqualityNeedsEqualRadius) {
  const CircularPlotBuffer buffer("buffer", 25);
  EXPECT_TRUE(buffer == CircularPlotBuffer("buffer", 25));
  EXPECT_TRUE(buffer != CircularPlotBuffer("buffer", 26));
  EXPECT_TRUE(buffer != CircularPlotBuffer("other", 25));
  EXPECT_TRUE(buffer != SpatialContext("buffer", "CircularPlotBuffer"));
  EXPECT_TRUE(SpatialContext("buffer", "X") == SpatialContext("buffer", "X"));
}

TEST(LessSpatialContextTest, OrdersByRadiusAndRejectsMismatches) {
  const CircularPlotBuffer small("buffer", 10);
  const CircularPlotBuffer large("buffer", 20);
  EXPECT_TRUE(Less_SpatialContext()(&small, &large));
  EXPECT_FALSE(Less_SpatialContext()(&large, &small));

  const SpatialContext plain("buffer", "SpatialContext");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Less_SpatialContext()(nullptr, &large));
  EXPECT_TRUE(Less_SpatialContext()(&plain, &large));
  const std::string errors = testing::internal::GetCapturedStdout();
  const std::string line =
      "Less_SpatialContext() type mismatch. Cannot compare different object types of "
      "SpatialContext!\n";
  EXPECT_NE(errors.find(line), std::string::npos);
  EXPECT_NE(errors.find(line, errors.find(line) + 1), std::string::npos);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(plain < large);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "SpatialContext::operator < should only be called on derived classes\n"),
            std::string::npos);
}

TEST(SpatialContextListTest, KeepsOrderSortsAndReports) {
  SpatialContextList list;
  for (double radius : {300.0, 100.0, 200.0}) {
    list.add(std::make_unique<CircularPlotBuffer>("buffer", radius));
  }
  auto radii = [&list] {
    std::vector<double> result;
    for (const auto& context : list) {
      result.push_back(static_cast<const CircularPlotBuffer&>(*context).getDistance());
    }
    return result;
  };
  EXPECT_EQ(radii(), (std::vector<double>{300, 100, 200}));
  list.sortAscending();
  EXPECT_EQ(radii(), (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(list.getSortState(), kSortedAscending);
  list.sortDescending();
  EXPECT_EQ(radii(), (std::vector<double>{300, 200, 100}));

  std::ostringstream out;
  list.report(out);
  EXPECT_EQ(out.str(),
            "CircularPlotBuffer::buffer(distance=300)\nCircularPlotBuffer::buffer(distance=200)\n"
            "CircularPlotBuffer::buffer(distance=100)\n");
}

}  // namespace
}  // namespace tavio
