// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <span>
#include <vector>

namespace tavio {

void RandomGenerator::seed(std::uint32_t seed) {
  engine_.seed(seed);
  given_back_.clear();
  next_given_back_ = 0;
  recorder_ = nullptr;
  updateSpecial();
}

void RandomGenerator::startRecording(std::vector<std::uint32_t>& recorder) {
  recorder_ = &recorder;
  updateSpecial();
}

void RandomGenerator::stopRecording() {
  recorder_ = nullptr;
  updateSpecial();
}

void RandomGenerator::giveBack(std::span<const std::uint32_t> values) {
  if (values.empty()) return;
  spare_.assign(values.begin(), values.end());
  spare_.insert(spare_.end(), given_back_.begin() + static_cast<std::ptrdiff_t>(next_given_back_),
                given_back_.end());
  given_back_.swap(spare_);
  next_given_back_ = 0;
  updateSpecial();
}

std::uint32_t RandomGenerator::drawSpecial() {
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

int RandomGenerator::below(int n) {
  if (n <= 1) return 0;
  // A 15-bit value of the generator, or 30 bits of one of its outputs for n
  // above 32768, scaled to 0..n-1 by a multiplication; the few products that
  // would favour some results are rejected (Lemire's method), so every
  // result is equally likely and the common case needs no division.
  const bool wide = n > kRandomMax + 1;
  const unsigned bits = wide ? 30 : 15;
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  const auto range = static_cast<std::uint64_t>(n);
  const auto value = [this, wide] {
    return wide ? static_cast<std::uint64_t>(draw() >> 2) : static_cast<std::uint64_t>(next());
  };
  std::uint64_t product = value() * range;
  if ((product & mask) < range) {
    const std::uint64_t threshold = ((mask + 1) - range) % range;
    while ((product & mask) < threshold) product = value() * range;
  }
  return static_cast<int>(product >> bits);
}

void RandomLookahead::begin(RandomGenerator& generator) {
  generator_ = &generator;
  values_.clear();
  ends_.clear();
  generator.startRecording(values_);
}

int RandomLookahead::drawBelow(int n) {
  const int value = generator_->below(n);
  ends_.push_back(values_.size());
  return value;
}

void RandomLookahead::end(std::size_t used) {
  generator_->stopRecording();
  const std::size_t kept = used == 0 || ends_.empty() ? 0 : ends_[std::min(used, ends_.size()) - 1];
  generator_->giveBack(std::span<const std::uint32_t>(values_).subspan(kept));
}

}  // namespace tavio
