// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <cstddef>
#include <random>
#include <vector>

namespace tavio {

namespace {

// The engine, and the values a peek gave back, which are drawn again in
// order before the engine's; while peeking, the values drawn so far.
class Generator {
 public:
  std::uint32_t draw() {
    if (!special_) [[likely]] return static_cast<std::uint32_t>(engine_());
    return drawWithPeeks();
  }
  void seed(std::uint32_t seed) {
    engine_.seed(seed);
    given_back_.clear();
    next_given_back_ = 0;
    updateSpecial();
  }
  void startPeek() {
    peeked_.clear();
    peeking_ = true;
    updateSpecial();
  }
  // Gives back the values drawn since startPeek, before those not yet drawn
  // again.
  void endPeek() {
    peeking_ = false;
    peeked_.insert(peeked_.end(),
                   given_back_.begin() + static_cast<std::ptrdiff_t>(next_given_back_),
                   given_back_.end());
    given_back_.swap(peeked_);
    next_given_back_ = 0;
    updateSpecial();
  }

 private:
  std::uint32_t drawWithPeeks() {
    std::uint32_t value;
    if (next_given_back_ < given_back_.size()) {
      value = given_back_[next_given_back_++];
    } else {
      value = static_cast<std::uint32_t>(engine_());
    }
    if (peeking_) peeked_.push_back(value);
    updateSpecial();
    return value;
  }
  // The common draw checks this one flag only.
  void updateSpecial() { special_ = peeking_ || next_given_back_ < given_back_.size(); }

  std::mt19937 engine_{5489u};
  std::vector<std::uint32_t> given_back_;
  std::size_t next_given_back_ = 0;
  bool peeking_ = false;
  std::vector<std::uint32_t> peeked_;
  bool special_ = false;
};

Generator& generator() {
  static Generator generator;
  return generator;
}

}  // namespace

void seed_random(std::uint32_t seed) { generator().seed(seed); }

int next_random() { return static_cast<int>(generator().draw() >> 17); }

int peek_random_below(int n) {
  generator().startPeek();
  const int value = random_below(n);
  generator().endPeek();
  return value;
}

int random_below(int n) {
  if (n <= 1) return 0;
  // A 15-bit value of the generator, or 30 bits of one of its outputs for n
  // above 32768, scaled to 0..n-1 by a multiplication; the few products that
  // would favour some results are rejected (Lemire's method), so every
  // result is equally likely and the common case needs no division.
  const bool wide = n > kRandomMax + 1;
  const unsigned bits = wide ? 30 : 15;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  const auto range = static_cast<std::uint64_t>(n);
  const auto draw = [wide] {
    return wide ? static_cast<std::uint64_t>(generator().draw() >> 2)
                : static_cast<std::uint64_t>(next_random());
  };
  std::uint64_t product = draw() * range;
  if ((product & mask) < range) {
    const std::uint64_t threshold = ((mask + 1) - range) % range;
    while ((product & mask) < threshold) product = draw() * range;
  }
  return static_cast<int>(product >> bits);
}

}  // namespace tavio
