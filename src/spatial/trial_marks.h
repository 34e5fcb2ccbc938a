// SPDX-License-Identifier: GPL-3.0-or-later
// TrialMarks records, for one trial of a lazy walk, the unvisited plots its
// takes have ruled out. A trial marks at most a few hundred plots of a set
// that may hold millions, so the marks live in a small open-addressing
// table that stays in the cache, instead of an array over every plot, and a
// new trial clears it at once. The table grows when a trial marks many
// plots and shrinks again when later trials mark few.
#ifndef TAVIO_SPATIAL_TRIAL_MARKS_H_
#define TAVIO_SPATIAL_TRIAL_MARKS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavio {

class TrialMarks {
 public:
  TrialMarks();

  // Forgets every mark; call before the first question or mark of a trial.
  void startTrial();
  // Whether the plot with a stable number is marked.
  bool isMarked(std::uint32_t plot) const;
  // Marks a plot; returns whether it was not marked yet.
  bool mark(std::uint32_t plot);

 private:
  struct Slot {
    std::uint32_t plot;
    std::uint32_t trial;  // the slot is empty unless this is trial_
  };

  std::size_t find(std::uint32_t plot) const;
  void resize(std::size_t capacity);

  std::vector<Slot> slots_;
  std::uint32_t trial_ = 0;
  // Plots marked in this trial.
  std::size_t used_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_TRIAL_MARKS_H_
