// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/plot_selection.h"

#include <algorithm>
#include <bit>

namespace tavio {

// The counting operations run at every step of a walk. Built for a target
// without a population-count instruction, std::popcount is a library call
// per word; so they are also built for processors that have one, and the
// loader picks the version that the processor runs.
#if defined(__x86_64__) && !defined(__POPCNT__)
#define TAVIO_COUNTING [[gnu::target_clones("popcnt", "default")]]
#else
#define TAVIO_COUNTING
#endif

PlotSelection::PlotSelection(std::size_t size) : size_(size), words_(wordsFor(size), 0) {}

void PlotSelection::selectAll() {
  std::fill(words_.begin(), words_.end(), ~std::uint64_t{0});
  if (const std::size_t tail = size_ % kWordBits; tail != 0) {
    words_.back() = (std::uint64_t{1} << tail) - 1;
  }
}

void PlotSelection::clear() { std::fill(words_.begin(), words_.end(), 0); }

TAVIO_COUNTING std::size_t PlotSelection::count() const {
  std::size_t total = 0;
  for (std::uint64_t word : words_) total += static_cast<std::size_t>(std::popcount(word));
  return total;
}

TAVIO_COUNTING bool PlotSelection::hasAtLeast(std::size_t n) const {
  std::size_t total = 0;
  for (std::uint64_t word : words_) {
    if (total >= n) return true;
    total += static_cast<std::size_t>(std::popcount(word));
  }
  return total >= n;
}

TAVIO_COUNTING std::size_t PlotSelection::nthSelected(std::size_t rank) const {
  std::size_t w = 0;
  for (;; ++w) {
    const auto in_word = static_cast<std::size_t>(std::popcount(words_[w]));
    if (rank < in_word) break;
    rank -= in_word;
  }
  std::uint64_t word = words_[w];
  for (; rank > 0; --rank) word &= word - 1;
  return w * kWordBits + static_cast<std::size_t>(std::countr_zero(word));
}

void PlotSelection::deselectAll(std::span<const std::uint64_t> mask) {
  const std::size_t common = std::min(mask.size(), words_.size());
  for (std::size_t w = 0; w < common; ++w) words_[w] &= ~mask[w];
}

}  // namespace tavio
