// SPDX-License-Identifier: GPL-3.0-or-later
// The run's pseudo-random generator. It yields integers from 0 to 32767 and
// is seeded once per run (from the clock, or from the configured seed). The
// sampler's shuffle and the functional-stability draw use it, so a run is
// repeatable from its seed.
#ifndef TAVIO_BASE_RANDOM_H_
#define TAVIO_BASE_RANDOM_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tavio {

inline constexpr int kRandomMax = 32767;

// The generator of one run: a Mersenne Twister seeded once per run, with the
// values a lookahead gave back drawn again first. Not shared between
// threads: each run owns its own.
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed = 5489u) { this->seed(seed); }

  // Restarts the generator from `seed`.
  void seed(std::uint32_t seed);
  // The next value of the generator, 0 to kRandomMax.
  int next() { return static_cast<int>(draw() >> 17); }
  // A value drawn uniformly from 0 to n - 1 (n >= 1; any n up to 2^30). Draws
  // as many generator values as needed, rejecting the biased remainder.
  int below(int n);
  // below(n) for a count of positions (1 <= n <= 2^30).
  std::size_t index(std::size_t n) {
    return static_cast<std::size_t>(below(static_cast<int>(n)));
  }

 private:
  friend class RandomLookahead;

  std::uint32_t draw() {
    if (!special_) [[likely]] return static_cast<std::uint32_t>(engine_());
    return drawSpecial();
  }
  std::uint32_t drawSpecial();
  void startRecording(std::vector<std::uint32_t>& recorder);
  void stopRecording();
  // Puts `values` before the values given back earlier that are not drawn
  // again yet.
  void giveBack(std::span<const std::uint32_t> values);
  // The common draw checks this one flag only.
  void updateSpecial() {
    special_ = recorder_ != nullptr || next_given_back_ < given_back_.size();
  }

  std::mt19937 engine_;
  std::vector<std::uint32_t> given_back_;
  std::size_t next_given_back_ = 0;
  std::vector<std::uint32_t>* recorder_ = nullptr;
  bool special_ = false;
  // Storage for giveBack, kept from call to call.
  std::vector<std::uint32_t> spare_;
};

// Draws of RandomGenerator::below made ahead of their use, for a caller that fetches
// what each draw will need before it gets there, and that may stop before
// using them all. The draws are those random_below would give, in the same
// order; end() gives the generator back the values of the draws that were
// not used, so the draws after it are the same as if only the used ones had
// been made. Between begin() and end(), the generator must be drawn from
// through this object only.
class RandomLookahead {
 public:
  // Starts recording the draws of `generator`.
  void begin(RandomGenerator& generator);
  // generator.below(n), recorded.
  int drawBelow(int n);
  // Keeps the first `used` draws since begin() (at most as many as were
  // made) and gives back the generator values of the others.
  void end(std::size_t used);

 private:
  // The generator values drawn since begin(), and per draw the end of its
  // values among them.
  RandomGenerator* generator_ = nullptr;
  std::vector<std::uint32_t> values_;
  std::vector<std::size_t> ends_;
};

}  // namespace tavio

#endif  // TAVIO_BASE_RANDOM_H_
