// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/pair_distance_cache.h"

namespace tavio {

namespace {

// No pair has this key: its two plots would be the same.
constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
constexpr std::size_t kFirstCapacity = 1024;
// 2^19 slots of 16 bytes: 8 MB at most.
constexpr std::size_t kMostCapacity = std::size_t{1} << 19;

std::size_t hashOf(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20);
}

}  // namespace

PairDistanceCache::PairDistanceCache() { resize(kFirstCapacity); }

std::size_t PairDistanceCache::find(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hashOf(key) & mask;
  while (slots_[slot].key != key && slots_[slot].key != kEmpty) slot = (slot + 1) & mask;
  return slot;
}

// The table is kept at most half full.
void PairDistanceCache::remember(std::size_t slot, std::uint64_t key, double distance) {
  if (2 * (used_ + 1) > slots_.size()) {
    resize(slots_.size() < kMostCapacity ? 2 * slots_.size() : slots_.size());
    slot = find(key);
  }
  slots_[slot] = {key, distance};
  ++used_;
}

// A table at its largest starts over empty.
void PairDistanceCache::resize(std::size_t capacity) {
  std::vector<Slot> old(capacity, Slot{kEmpty, 0});
  old.swap(slots_);
  used_ = 0;
  if (capacity == old.size()) return;
  for (const Slot& s : old) {
    if (s.key != kEmpty) {
      slots_[find(s.key)] = s;
      ++used_;
    }
  }
}

}  // namespace tavio
