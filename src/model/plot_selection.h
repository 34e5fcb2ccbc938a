// SPDX-License-Identifier: GPL-3.0-or-later
// A PlotSelection is a set of stable plot numbers 0..n-1 (Plot::getIndex),
// held as one bit per plot in 64-bit words. The sampler keeps a trial's
// selection in one, lets the distance list clear the excluded plots word by
// word, and writes the plots' selected flags once at the end. Bits beyond n
// are always clear, so whole-word operations never select a plot that does
// not exist.
#ifndef TAVIO_MODEL_PLOT_SELECTION_H_
#define TAVIO_MODEL_PLOT_SELECTION_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tavio {

// Clears in `words` every bit set in `mask` (as many words) and tells whether
// any bit is left set, in one pass. Inline, so that a walk calling it for
// every plot it takes keeps its own state in registers.
inline bool clearAndTellAny(std::span<std::uint64_t> words, const std::uint64_t* mask) {
  // Two words at a time, in the vector registers every x86-64 has; the words
  // and the mask are distinct arrays.
  using Pair = std::uint64_t __attribute__((vector_size(16)));
  const std::size_t count = words.size();
  Pair left_pairs{0, 0};
  std::size_t w = 0;
  for (; w + 2 <= count; w += 2) {
    Pair pair;
    Pair drop;
    std::memcpy(&pair, words.data() + w, sizeof pair);
    std::memcpy(&drop, mask + w, sizeof drop);
    pair &= ~drop;
    std::memcpy(words.data() + w, &pair, sizeof pair);
    left_pairs |= pair;
  }
  std::uint64_t left = left_pairs[0] | left_pairs[1];
  if (w < count) left |= (words[w] &= ~mask[w]);
  return left != 0;
}

class PlotSelection {
 public:
  static constexpr std::size_t kWordBits = 64;

  // Number of words holding `size` bits.
  static constexpr std::size_t wordsFor(std::size_t size) {
    return (size + kWordBits - 1) / kWordBits;
  }

  // n plots, none selected.
  explicit PlotSelection(std::size_t size = 0);

  std::size_t size() const { return size_; }
  // Selects every plot 0..n-1.
  void selectAll();
  // Selects no plot.
  void clear();
  // i must be below size().
  void select(std::size_t i) { words_[i / kWordBits] |= bit(i); }
  void deselect(std::size_t i) { words_[i / kWordBits] &= ~bit(i); }
  bool isSelected(std::size_t i) const { return (words_[i / kWordBits] & bit(i)) != 0; }
  // Number of selected plots.
  std::size_t count() const;
  // Whether at least `n` plots are selected; counts only as far as needed.
  bool hasAtLeast(std::size_t n) const;
  // The selected plot with `rank` selected plots below it; rank must be
  // below count().
  std::size_t nthSelected(std::size_t rank) const;

  // Word access for whole-word operations; word w holds plots 64w..64w+63,
  // plot 64w+k in bit k.
  std::span<std::uint64_t> words() { return words_; }
  std::span<const std::uint64_t> words() const { return words_; }
  // Deselects every plot whose bit is set in `mask` (wordsFor(size()) words).
  void deselectAll(std::span<const std::uint64_t> mask);
  // The same for a mask of wordsFor(size()) words, in the one pass over the
  // words that also counts the plots left selected. (clearAndTellAny, on
  // the words, tells only whether any is left.)
  std::size_t deselectAllAndCount(const std::uint64_t* mask);
  // Deselects the plots `plots` names (each below size()) and returns how
  // many of them were selected, each counted once.
  std::size_t deselectEach(std::span<const std::uint32_t> plots) {
    std::size_t dropped = 0;
    for (const std::uint32_t plot : plots) {
      std::uint64_t& word = words_[plot / kWordBits];
      dropped += (word >> (plot % kWordBits)) & 1;
      word &= ~bit(plot);
    }
    return dropped;
  }

  // Calls f(i) for every selected plot in increasing order. f may deselect
  // the plot it is called for.
  template <typename F>
  void forEachSelected(F&& f) const {
    for (std::size_t w = 0; w < words_.size(); ++w) {
      for (std::uint64_t word = words_[w]; word != 0; word &= word - 1) {
        f(w * kWordBits + static_cast<std::size_t>(std::countr_zero(word)));
      }
    }
  }

  // The bit of plot i within its word.
  static constexpr std::uint64_t bit(std::size_t i) { return std::uint64_t{1} << (i % kWordBits); }

 private:

  std::size_t size_;
  std::vector<std::uint64_t> words_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_SELECTION_H_
