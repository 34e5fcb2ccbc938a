// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/random.h"

#include <cstddef>
#include <random>
#include <vector>

namespace tavio {

namespace {

std::mt19937& engine() {
  static std::mt19937 engine(5489u);
  return engine;
}

// The generator's values given back by a peek, to be drawn again in order,
// and while peeking the values drawn so far.
struct Replay {
  std::vector<std::uint32_t> values;
  std::size_t next = 0;
  bool recording = false;
  std::vector<std::uint32_t> recorded;
};

Replay& replay() {
  static Replay replay;
  return replay;
}

// The next 32-bit value of the generator, a given-back value first.
std::uint32_t generator() {
  Replay& r = replay();
  std::uint32_t value;
  if (r.next < r.values.size()) {
    value = r.values[r.next++];
  } else {
    value = static_cast<std::uint32_t>(engine()());
  }
  if (r.recording) r.recorded.push_back(value);
  return value;
}

}  // namespace

void seed_random(std::uint32_t seed) {
  engine().seed(seed);
  replay().values.clear();
  replay().next = 0;
}

int next_random() { return static_cast<int>(generator() >> 17); }

int peek_random_below(int n) {
  Replay& r = replay();
  r.recorded.clear();
  r.recording = true;
  const int value = random_below(n);
  r.recording = false;
  // The values not yet drawn again follow those just recorded.
  r.recorded.insert(r.recorded.end(), r.values.begin() + static_cast<std::ptrdiff_t>(r.next),
                    r.values.end());
  r.values.swap(r.recorded);
  r.next = 0;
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
    return wide ? static_cast<std::uint64_t>(generator() >> 2)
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
