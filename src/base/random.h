// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one pseudo-random generator. It yields integers from 0 to
// 32767 and is seeded once per run (from the clock, or from the configured
// seed). The sampler's shuffle and the functional-stability draw use it, so a
// run is repeatable from its seed.
#ifndef TAVIO_BASE_RANDOM_H_
#define TAVIO_BASE_RANDOM_H_

#include <cstdint>

namespace tavio {

inline constexpr int kRandomMax = 32767;

// Restarts the generator from `seed`.
void seed_random(std::uint32_t seed);
// The next value of the generator, 0 to kRandomMax.
int next_random();
// A value drawn uniformly from 0 to n - 1 (n >= 1; any n up to 2^30). Draws as
// many generator values as needed, rejecting the biased remainder.
int random_below(int n);
// What random_below(n) will return next, without drawing it: the generator
// values it takes are given back, so the next draws are the same whether or
// not a value was peeked. Lets a caller fetch what the next draw needs
// before it decides to make it.
int peek_random_below(int n);

}  // namespace tavio

#endif  // TAVIO_BASE_RANDOM_H_
