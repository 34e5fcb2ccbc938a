// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one pseudo-random generator. It yields integers from 0 to
// 32767 and is seeded once per run (from the clock, or from the configured
// seed). The sampler's shuffle and the functional-stability draw use it, so a
// run is repeatable from its seed.
#ifndef TAVIO_BASE_RANDOM_H_
#define TAVIO_BASE_RANDOM_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavio {

inline constexpr int kRandomMax = 32767;

// Restarts the generator from `seed`.
void seed_random(std::uint32_t seed);
// The next value of the generator, 0 to kRandomMax.
int next_random();
// A value drawn uniformly from 0 to n - 1 (n >= 1; any n up to 2^30). Draws as
// many generator values as needed, rejecting the biased remainder.
int random_below(int n);
// random_below(n) for a count of positions (1 <= n <= 2^30).
inline std::size_t random_index(std::size_t n) {
  return static_cast<std::size_t>(random_below(static_cast<int>(n)));
}
// Draws of random_below made ahead of their use, for a caller that fetches
// what each draw will need before it gets there, and that may stop before
// using them all. The draws are those random_below would give, in the same
// order; end() gives the generator back the values of the draws that were
// not used, so the draws after it are the same as if only the used ones had
// been made. Between begin() and end(), the generator must be drawn from
// through this object only.
class RandomLookahead {
 public:
  // Starts recording draws.
  void begin();
  // random_below(n), recorded.
  int drawBelow(int n);
  // Keeps the first `used` draws since begin() (at most as many as were
  // made) and gives back the generator values of the others.
  void end(std::size_t used);

 private:
  // The generator values drawn since begin(), and per draw the end of its
  // values among them.
  std::vector<std::uint32_t> values_;
  std::vector<std::size_t> ends_;
};

}  // namespace tavio

#endif  // TAVIO_BASE_RANDOM_H_
