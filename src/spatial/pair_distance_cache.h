// SPDX-License-Identifier: GPL-3.0-or-later
// PairDistanceCache remembers the distances of pairs of plots that cost
// much to compute (geodesics), so that the trials of a run, which meet the
// same pairs again and again, compute each at most once. The distances are
// kept in an open-addressing table that grows with the pairs met, up to a
// bound of a few megabytes; a full table starts over empty. A remembered
// distance is the computed one, so answers never depend on what is kept.
#ifndef TAVIO_SPATIAL_PAIR_DISTANCE_CACHE_H_
#define TAVIO_SPATIAL_PAIR_DISTANCE_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavio {

class PairDistanceCache {
 public:
  PairDistanceCache();

  // The distance of plots i and j (i != j): the remembered one, or
  // compute() (the same value whichever comes first), remembered.
  template <typename Compute>
  double distance(std::uint32_t i, std::uint32_t j, Compute&& compute) {
    const std::uint64_t key = keyOf(i, j);
    const std::size_t slot = find(key);
    if (slots_[slot].key == key) return slots_[slot].distance;
    const double value = compute();
    remember(slot, key, value);
    return value;
  }

 private:
  struct Slot {
    std::uint64_t key;
    double distance;
  };

  static std::uint64_t keyOf(std::uint32_t i, std::uint32_t j) {
    return i < j ? (std::uint64_t{i} << 32 | j) : (std::uint64_t{j} << 32 | i);
  }
  // The slot holding `key`, or the empty slot where it belongs.
  std::size_t find(std::uint64_t key) const;
  void remember(std::size_t slot, std::uint64_t key, double distance);
  void resize(std::size_t capacity);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_PAIR_DISTANCE_CACHE_H_
