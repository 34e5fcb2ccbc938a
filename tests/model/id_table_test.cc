// SPDX-License-Identifier: GPL-3.0-or-later
// The id table against a map of strings: ids repeated at random, filed with
// and without room made first, so that the table grows many times on the
// way; every look-up, found or not, answers as the map does.
#include "model/id_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavio::test {
namespace {

TEST(IdTable, FilesAndFindsAsAMapOfStrings) {
  for (const bool reserved : {false, true}) {
    SCOPED_TRACE(reserved ? "reserved" : "growing");
    std::mt19937 rng(11);
    std::vector<std::string> ids;
    for (int i = 0; i < 20000; ++i) ids.push_back("plot-" + std::to_string(rng() % 9000));
    const auto idOf = [&](std::uint32_t number) -> std::string_view { return ids[number]; };
    IdTable table;
    if (reserved) table.reserve(ids.size());
    std::unordered_map<std::string, std::uint32_t> reference;
    for (std::uint32_t n = 0; n < ids.size(); ++n) {
      const auto [value, added] = table.tryEmplace(ids[n], n, 3 * n, idOf);
      const auto [entry, expected_added] = reference.try_emplace(ids[n], 3 * n);
      ASSERT_EQ(added, expected_added) << n;
      ASSERT_EQ(value, entry->second) << n;
    }
    for (int k = 0; k < 12000; ++k) {
      const std::string id = "plot-" + std::to_string(k);
      const auto found = table.find(id, idOf);
      const auto expected = reference.find(id);
      ASSERT_EQ(found.has_value(), expected != reference.end()) << id;
      if (found) {
        EXPECT_EQ(*found, expected->second) << id;
      }
    }
  }
  EXPECT_FALSE(IdTable().find("anything", [](std::uint32_t) { return std::string_view(); }));
}

// The table never fills: a look-up of an absent id ends at an empty slot
// at every size, and filing many distinct ids stays linear.
TEST(IdTable, KeepsRoomForTheLookupOfAnAbsentIdAndGrowsInLinearTime) {
  std::vector<std::string> ids;
  for (int i = 0; i < 200000; ++i) ids.push_back("p" + std::to_string(i));
  const auto idOf = [&](std::uint32_t number) -> std::string_view { return ids[number]; };
  IdTable table;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t n = 0; n < ids.size(); ++n) {
    table.tryEmplace(ids[n], n, n, idOf);
    if (n < 64) {
      ASSERT_FALSE(table.find("absent", idOf).has_value()) << n;
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(table.find("absent", idOf).has_value());
  EXPECT_EQ(table.find("p199999", idOf), std::optional<std::uint32_t>(199999));
}

}  // namespace
}  // namespace tavio::test
