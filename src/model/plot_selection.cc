// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_selection.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tavio {

namespace {

using Words = std::span<const std::uint64_t>;

// The counting loops. They run at every step of a walk, and built for a
// target without a population-count instruction, std::popcount is a library
// call per word; so each is also built for processors that have the
// instruction, and the one the processor runs is chosen once.
[[gnu::always_inline]] inline std::size_t count_of(Words words) {
  std::size_t total = 0;
  for (std::uint64_t word : words) total += static_cast<std::size_t>(std::popcount(word));
  return total;
}

[[gnu::always_inline]] inline bool has_at_least(Words words, std::size_t n) {
  std::size_t total = 0;
  for (std::uint64_t word : words) {
    if (total >= n) return true;
    total += static_cast<std::size_t>(std::popcount(word));
  }
  return total >= n;
}

// The word holding the selected bit of rank `rank`, and that bit's rank
// within it.
[[gnu::always_inline]] inline std::pair<std::size_t, std::size_t> word_of_rank(Words words,
                                                                             std::size_t rank) {
  std::size_t w = 0;
  for (;; ++w) {
    const auto in_word = static_cast<std::size_t>(std::popcount(words[w]));
    if (rank < in_word) break;
    rank -= in_word;
  }
  return {w, rank};
}

[[gnu::always_inline]] inline std::size_t deselect_and_count(std::span<std::uint64_t> words,
                                                            const std::uint64_t* mask) {
  std::size_t total = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    total += static_cast<std::size_t>(std::popcount(words[w] &= ~mask[w]));
  }
  return total;
}

#if defined(__x86_64__) && !defined(__POPCNT__)
#define TAVIO_CHOOSE_COUNTING 1

[[gnu::target("popcnt")]] std::size_t deselect_and_count_fast(std::span<std::uint64_t> words,
                                                             const std::uint64_t* mask) {
  return deselect_and_count(words, mask);
}

[[gnu::target("popcnt")]] std::size_t count_of_fast(Words words) { return count_of(words); }

[[gnu::target("popcnt")]] bool has_at_least_fast(Words words, std::size_t n) {
  return has_at_least(words, n);
}

[[gnu::target("popcnt")]] std::pair<std::size_t, std::size_t> word_of_rank_fast(
    Words words, std::size_t rank) {
  return word_of_rank(words, rank);
}

bool has_popcount() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}
#endif

}  // namespace

PlotSelection::PlotSelection(std::size_t size) : size_(size), words_(wordsFor(size), 0) {}

void PlotSelection::selectAll() {
  std::fill(words_.begin(), words_.end(), ~std::uint64_t{0});
  if (const std::size_t tail = size_ % kWordBits; tail != 0) {
    words_.back() = (std::uint64_t{1} << tail) - 1;
  }
}

void PlotSelection::clear() { std::fill(words_.begin(), words_.end(), 0); }

std::size_t PlotSelection::count() const {
#ifdef TAVIO_CHOOSE_COUNTING
  if (has_popcount()) return count_of_fast(words_);
#endif
  return count_of(words_);
}

bool PlotSelection::hasAtLeast(std::size_t n) const {
#ifdef TAVIO_CHOOSE_COUNTING
  if (has_popcount()) return has_at_least_fast(words_, n);
#endif
  return has_at_least(words_, n);
}

std::size_t PlotSelection::nthSelected(std::size_t rank) const {
#ifdef TAVIO_CHOOSE_COUNTING
  const auto [w, rank_in_word] =
      has_popcount() ? word_of_rank_fast(words_, rank) : word_of_rank(words_, rank);
#else
  const auto [w, rank_in_word] = word_of_rank(words_, rank);
#endif
  std::uint64_t word = words_[w];
  for (std::size_t skipped = 0; skipped < rank_in_word; ++skipped) word &= word - 1;
  return w * kWordBits + static_cast<std::size_t>(std::countr_zero(word));
}

std::size_t PlotSelection::deselectAllAndCount(const std::uint64_t* mask) {
#ifdef TAVIO_CHOOSE_COUNTING
  if (has_popcount()) return deselect_and_count_fast(words_, mask);
#endif
  return deselect_and_count(words_, mask);
}

void PlotSelection::deselectAll(std::span<const std::uint64_t> mask) {
  const std::size_t common = std::min(mask.size(), words_.size());
  for (std::size_t w = 0; w < common; ++w) words_[w] &= ~mask[w];
}

}  // namespace tavio
