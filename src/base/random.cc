// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace tavio {

namespace {

// One output of SplitMix64 (Steele, Lea and Flood), advancing `state`.
std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

void RandomGenerator::seed(std::uint32_t seed, std::uint32_t stream) {
  std::uint64_t mixer = (std::uint64_t{seed} << 32) | stream;
  for (std::uint64_t& word : state_) word = split_mix(mixer);
  given_back_.clear();
  next_given_back_ = 0;
  recorder_ = nullptr;
  updateSpecial();
}

void RandomGenerator::startRecording(std::vector<std::uint64_t>& recorder) {
  recorder_ = &recorder;
  updateSpecial();
}

void RandomGenerator::stopRecording() {
  recorder_ = nullptr;
  updateSpecial();
}

void RandomGenerator::giveBack(std::span<const std::uint64_t> values) {
  if (values.empty()) return;
  spare_.assign(values.begin(), values.end());
  spare_.insert(spare_.end(), given_back_.begin() + static_cast<std::ptrdiff_t>(next_given_back_),
                given_back_.end());
  given_back_.swap(spare_);
  next_given_back_ = 0;
  updateSpecial();
}

std::uint64_t RandomGenerator::drawSpecial() {
  const std::uint64_t value =
      next_given_back_ < given_back_.size() ? given_back_[next_given_back_++] : step();
  if (recorder_ != nullptr) recorder_->push_back(value);
  updateSpecial();
  return value;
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
  generator_->giveBack(std::span<const std::uint64_t>(values_).subspan(kept));
}

}  // namespace tavio
