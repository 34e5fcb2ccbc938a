// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-random generators of a run. Every constraint draws from a
// stream of its own, so that its samples depend only on the run's seed and
// its position in the configuration: not on the constraints before it, on
// which constraints a run includes, or on how many threads run them. The
// sampler's shuffle and the functional-stability draw use the stream of the
// constraint they belong to.
//
// The generator is xoshiro256++ (Blackman and Vigna): 256 bits of state, a
// period of 2^256 - 1 and a few cycles per 64-bit output. A stream's state
// is the first four outputs of SplitMix64 started from seed * 2^32 + stream,
// which spreads neighbouring seeds and streams over the whole state space.
#ifndef TAVIO_BASE_RANDOM_H_
#define TAVIO_BASE_RANDOM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavio {

inline constexpr int kRandomMax = 32767;

// How a constraint's stream follows from the run's seed and its number, in
// the words the run record uses.
inline constexpr std::string_view kRandomStreamDerivation =
    "xoshiro256++ per constraint; state: the first four outputs of SplitMix64 "
    "started at seed * 2^32 + constraint number";

// One stream, with the values a lookahead gave back drawn again first. Not
// shared between threads: each worker owns its own.
class RandomGenerator {
 public:
  // Stream 0 of `seed`.
  explicit RandomGenerator(std::uint32_t seed = 5489u) { this->seed(seed, 0); }

  // Restarts the generator at the beginning of stream `stream` of `seed`.
  void seed(std::uint32_t seed, std::uint32_t stream = 0);
  // The next value of the generator, 0 to kRandomMax.
  int next() { return static_cast<int>(draw() >> 49); }
  // A value drawn uniformly from 0 to n - 1 (n >= 1; any n up to 2^30).
  // Takes one output, rarely more: the few that would favour some results
  // are rejected.
  int below(int n) {
    return scaledBelow(n, [this] { return draw(); });
  }
  // below(n) for a count of positions (1 <= n <= 2^30).
  std::size_t index(std::size_t n) {
    return static_cast<std::size_t>(below(static_cast<int>(n)));
  }
  // Whether every draw comes straight from the state: nothing given back is
  // pending and no lookahead records.
  bool drawsPlainly() const { return !special_; }

 private:
  friend class RandomLookahead;
  friend class RandomPreview;
  friend class RandomBurst;

  // below(n) from the outputs of `next` (Lemire's method: the high 32 bits
  // of an output scaled to 0..n-1 by a multiplication, the few products
  // that would favour some results rejected, so that every result is
  // equally likely and the common case needs no division).
  template <typename Next>
  static int scaledBelow(int n, Next&& next) {
    if (n <= 1) return 0;
    const auto range = static_cast<std::uint64_t>(n);
    std::uint64_t product = (next() >> 32) * range;
    if (static_cast<std::uint32_t>(product) < range) [[unlikely]] {
      const std::uint64_t threshold = ((std::uint64_t{1} << 32) - range) % range;
      while (static_cast<std::uint32_t>(product) < threshold) product = (next() >> 32) * range;
    }
    return static_cast<int>(product >> 32);
  }

  std::uint64_t draw() {
    if (!special_) [[likely]] return step();
    return drawSpecial();
  }
  using State = std::array<std::uint64_t, 4>;

  std::uint64_t step() { return step(state_); }
  // One step of xoshiro256++ from `state`.
  static std::uint64_t step(State& state) {
    const std::uint64_t result = rotate(state[0] + state[3], 23) + state[0];
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotate(state[3], 45);
    return result;
  }
  static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  // index(n) drawn from `state` alone.
  static std::size_t indexFrom(State& state, std::size_t n) {
    const int below = scaledBelow(static_cast<int>(n), [&state] { return step(state); });
    return static_cast<std::size_t>(below);
  }
  std::uint64_t drawSpecial();
  void startRecording(std::vector<std::uint64_t>& recorder);
  void stopRecording();
  // Puts `values` before the values given back earlier that are not drawn
  // again yet.
  void giveBack(std::span<const std::uint64_t> values);
  // The common draw checks this one flag only.
  void updateSpecial() {
    special_ = recorder_ != nullptr || next_given_back_ < given_back_.size();
  }

  State state_{};
  std::vector<std::uint64_t> given_back_;
  std::size_t next_given_back_ = 0;
  std::vector<std::uint64_t>* recorder_ = nullptr;
  bool special_ = false;
  // Storage for giveBack, kept from call to call.
  std::vector<std::uint64_t> spare_;
};

class RandomBurst;

// The draws a generator's below will give next, seen without making them: a
// copy of the stream's state that draws on its own. It does not see values
// given back to the generator, so while any are pending its draws differ;
// it serves to fetch ahead what the coming draws will need, never to decide
// a result.
class RandomPreview {
 public:
  explicit RandomPreview(const RandomGenerator& generator) : state_(generator.state_) {}
  explicit RandomPreview(const RandomBurst& burst);

  // What the generator's index(n) gives, draw by draw.
  std::size_t index(std::size_t n) { return RandomGenerator::indexFrom(state_, n); }

 private:
  RandomGenerator::State state_;
};

// The draws of a generator's index() made on a copy of its state, which a
// tight loop keeps in registers where draws through the generator would
// store it after every step. The generator takes the state back when the
// burst ends, so its later draws follow on as if it had made these itself.
// Only for a generator that drawsPlainly(), and none drawn from meanwhile.
class RandomBurst {
 public:
  explicit RandomBurst(RandomGenerator& generator)
      : generator_(generator), state_(generator.state_) {}
  ~RandomBurst() { generator_.state_ = state_; }
  RandomBurst(const RandomBurst&) = delete;
  RandomBurst& operator=(const RandomBurst&) = delete;

  std::size_t index(std::size_t n) { return RandomGenerator::indexFrom(state_, n); }

 private:
  friend class RandomPreview;
  RandomGenerator& generator_;
  RandomGenerator::State state_;
};

inline RandomPreview::RandomPreview(const RandomBurst& burst) : state_(burst.state_) {}

// Draws of RandomGenerator::below made ahead of their use, for a caller that
// fetches what each draw will need before it gets there, and that may stop
// before using them all. The draws are those below would give, in the same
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
  std::vector<std::uint64_t> values_;
  std::vector<std::size_t> ends_;
};

}  // namespace tavio

#endif  // TAVIO_BASE_RANDOM_H_
