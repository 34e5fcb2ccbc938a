#include "run_control/random.h"

#include <random>

namespace tavio {

namespace {

std::mt19937& generator() {
  static std::mt19937 engine(5489u);
  return engine;
}

}  // namespace

void seed_random(std::uint32_t seed) { generator().seed(seed); }

int next_random() { return static_cast<int>(generator()() >> 17); }

int random_below(int n) {
  if (n <= 1) return 0;
  // Take one 15-bit value, or two for n above 32768, and reject the values
  // beyond the largest multiple of n so that every result is equally likely.
  const bool wide = n > kRandomMax + 1;
  const std::uint32_t range = wide ? (1u << 30) : (1u << 15);
  const std::uint32_t limit = range - range % static_cast<std::uint32_t>(n);
  std::uint32_t r;
  do {
    r = static_cast<std::uint32_t>(next_random());
    if (wide) r = (r << 15) | static_cast<std::uint32_t>(next_random());
  } while (r >= limit);
  return static_cast<int>(r % static_cast<std::uint32_t>(n));
}

}  // namespace tavio
