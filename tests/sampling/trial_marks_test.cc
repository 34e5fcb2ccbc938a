// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampling/trial_marks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tavio::test {
namespace {

using Mark = TrialMarks::Mark;

// A trial that marks far more plots than the table first holds, then trials
// that mark few (the table shrinks back), each starting with no marks.
TEST(TrialMarks, KeepsEveryMarkOfATrialAndForgetsThemAtTheNext) {
  // The mark a trial leaves on plot 3k: ruled out for odd k, visited for
  // even k, changed to visited afterwards for every fifth.
  const auto expected = [](std::uint32_t k) {
    return k % 2 == 0 || k % 5 == 0 ? Mark::kVisited : Mark::kRuledOut;
  };
  TrialMarks marks;
  for (const std::uint32_t count : {5000u, 3u, 20000u, 1u, 0u, 700u}) {
    SCOPED_TRACE(count);
    marks.startTrial();
    for (std::uint32_t k = 0; k < count; ++k) {
      EXPECT_EQ(marks.get(3 * k), Mark::kNone);
      marks.set(3 * k, k % 2 == 0 ? Mark::kVisited : Mark::kRuledOut);
    }
    for (std::uint32_t k = 0; k < count; k += 5) marks.set(3 * k, Mark::kVisited);
    for (std::uint32_t plot = 0; plot < 3 * count + 3; ++plot) {
      const Mark mark = plot % 3 == 0 && plot < 3 * count ? expected(plot / 3) : Mark::kNone;
      ASSERT_EQ(marks.get(plot), mark) << "plot " << plot;
    }
  }
}

}  // namespace
}  // namespace tavio::test
