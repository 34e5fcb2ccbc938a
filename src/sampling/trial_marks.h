// SPDX-License-Identifier: GPL-3.0-or-later
// TrialMarks records, for one trial of a lazy walk, the plots the walk has
// visited and the unvisited plots a take has ruled out. A trial that fills
// its sample touches a few hundred plots of a set that may hold millions, so
// the marks live in a small open-addressing table that stays in the cache,
// instead of an array over every plot, and a new trial clears it at once.
// The table grows when a trial touches many plots and shrinks again when
// later trials touch few.
#ifndef TAVIO_SAMPLING_TRIAL_MARKS_H_
#define TAVIO_SAMPLING_TRIAL_MARKS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavio {

class TrialMarks {
 public:
  enum class Mark : std::uint8_t { kNone, kVisited, kRuledOut };

  TrialMarks();

  // Forgets every mark; call before the first get or set of a trial.
  void startTrial();
  // The mark of a plot by stable number.
  Mark get(std::uint32_t plot) const;
  // Sets the mark of a plot.
  void set(std::uint32_t plot, Mark mark);

 private:
  struct Slot {
    std::uint32_t plot;
    std::uint32_t trial;  // the slot is empty unless this is trial_
    Mark mark;
  };

  std::size_t find(std::uint32_t plot) const;
  void resize(std::size_t capacity);

  std::vector<Slot> slots_;
  std::uint32_t trial_ = 0;
  // Plots marked in this trial.
  std::size_t used_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_SAMPLING_TRIAL_MARKS_H_
