// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <span>
#include <vector>

namespace tavio {

namespace {

// The engine, and the values a lookahead gave back, which are drawn again
// in order before the engine's; while recording, the values drawn go to the
// recorder too.
class Generator {
 public:
  std::uint32_t draw() {
    if (!special_) [[likely]] return static_cast<std::uint32_t>(engine_());
    return drawSpecial();
  }
  void seed(std::uint32_t seed) {
    engine_.seed(seed);
    given_back_.clear();
    next_given_back_ = 0;
    recorder_ = nullptr;
    updateSpecial();
  }
  void startRecording(std::vector<std::uint32_t>& recorder) {
    recorder_ = &recorder;
    updateSpecial();
  }
  void stopRecording() {
    recorder_ = nullptr;
    updateSpecial();
  }
  // Puts `values` before the values given back earlier that are not drawn
  // again yet.
  void giveBack(std::span<const std::uint32_t> values) {
    if (values.empty()) return;
    spare_.assign(values.begin(), values.end());
    spare_.insert(spare_.end(),
                  given_back_.begin() + static_cast<std::ptrdiff_t>(next_given_back_),
                  given_back_.end());
    given_back_.swap(spare_);
    next_given_back_ = 0;
    updateSpecial();
  }

 private:
  std::uint32_t drawSpecial() {
    std::uint32_t value;
    if (next_given_back_ < given_back_.size()) {
      value = given_back_[next_given_back_++];
    } else {
      value = static_cast<std::uint32_t>(engine_());
    }
    if (recorder_ != nullptr) recorder_->push_back(value);
    updateSpecial();
    return value;
  }
  // The common draw checks this one flag only.
  void updateSpecial() {
    special_ = recorder_ != nullptr || next_given_back_ < given_back_.size();
  }

  std::mt19937 engine_{5489u};
  std::vector<std::uint32_t> given_back_;
  std::size_t next_given_back_ = 0;
  std::vector<std::uint32_t>* recorder_ = nullptr;
  bool special_ = false;
  // Storage for giveBack, kept from call to call.
  std::vector<std::uint32_t> spare_;
};

Generator& generator() {
  static Generator generator;
  return generator;
}

}  // namespace

void seed_random(std::uint32_t seed) { generator().seed(seed); }

int next_random() { return static_cast<int>(generator().draw() >> 17); }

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

void RandomLookahead::begin() {
  values_.clear();
  ends_.clear();
  generator().startRecording(values_);
}

int RandomLookahead::drawBelow(int n) {
  const int value = random_below(n);
  ends_.push_back(values_.size());
  return value;
}

void RandomLookahead::end(std::size_t used) {
  generator().stopRecording();
  const std::size_t kept = used == 0 || ends_.empty() ? 0 : ends_[std::min(used, ends_.size()) - 1];
  generator().giveBack(std::span<const std::uint32_t>(values_).subspan(kept));
}

}  // namespace tavio
