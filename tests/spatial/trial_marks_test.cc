// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/trial_marks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tavio::test {
namespace {

// A trial that marks far more plots than the table first holds, then trials
// that mark few (the table shrinks back), each starting with no marks.
TEST(TrialMarks, KeepsEveryMarkOfATrialAndForgetsThemAtTheNext) {
  TrialMarks marks;
  for (const std::uint32_t count : {5000u, 3u, 20000u, 1u, 0u, 700u}) {
    SCOPED_TRACE(count);
    marks.startTrial();
    for (std::uint32_t k = 0; k < count; ++k) {
      EXPECT_FALSE(marks.isMarked(3 * k));
      EXPECT_TRUE(marks.mark(3 * k));
    }
    // Marking again changes nothing and says so.
    for (std::uint32_t k = 0; k < count; k += 5) EXPECT_FALSE(marks.mark(3 * k));
    for (std::uint32_t plot = 0; plot < 3 * count + 3; ++plot) {
      ASSERT_EQ(marks.isMarked(plot), plot % 3 == 0 && plot < 3 * count) << "plot " << plot;
    }
  }
}

}  // namespace
}  // namespace tavio::test
