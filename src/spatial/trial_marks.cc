// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/trial_marks.h"

#include <algorithm>
#include <limits>

namespace tavio {

namespace {

constexpr std::size_t kSmallCapacity = 1024;  // a power of two

std::size_t slotOf(std::uint32_t plot, std::size_t capacity) {
  // Fibonacci hashing spreads neighbouring stable numbers over the table.
  return static_cast<std::size_t>((plot * 0x9e3779b97f4a7c15ULL) >> 32) & (capacity - 1);
}

}  // namespace

TrialMarks::TrialMarks() { resize(kSmallCapacity); }

void TrialMarks::startTrial() {
  // A table grown by one trial that visited many plots would keep the next
  // trials' marks out of the cache.
  if (slots_.size() > kSmallCapacity && used_ * 8 < slots_.size()) {
    slots_.assign(kSmallCapacity, Slot{0, 0});
    trial_ = 0;
  }
  if (trial_ == std::numeric_limits<std::uint32_t>::max()) {
    std::fill(slots_.begin(), slots_.end(), Slot{0, 0});
    trial_ = 0;
  }
  used_ = 0;
  ++trial_;
}

std::size_t TrialMarks::find(std::uint32_t plot) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = slotOf(plot, slots_.size());
  while (slots_[slot].trial == trial_ && slots_[slot].plot != plot) slot = (slot + 1) & mask;
  return slot;
}

bool TrialMarks::isMarked(std::uint32_t plot) const { return slots_[find(plot)].trial == trial_; }

bool TrialMarks::mark(std::uint32_t plot) {
  Slot& slot = slots_[find(plot)];
  if (slot.trial == trial_) return false;
  slot = Slot{plot, trial_};
  if (++used_ * 2 > slots_.size()) resize(slots_.size() * 2);
  return true;
}

void TrialMarks::resize(std::size_t capacity) {
  std::vector<Slot> old(capacity, Slot{0, 0});
  old.swap(slots_);
  const std::uint32_t trial = trial_;
  for (const Slot& slot : old) {
    if (slot.trial == trial && trial != 0) slots_[find(slot.plot)] = slot;
  }
}

}  // namespace tavio
