// SPDX-License-Identifier: GPL-3.0-or-later
// IdTable files numbers under plot ids without holding a copy of any id:
// each entry keeps the id's hash and the stable number of a plot that has
// the id, and the caller's idOf(number) gives the id back when a look-up
// must compare it. One flat array with open addressing, so a million plots
// cost 12 bytes each at most twice over and no allocation per plot, where a
// map of strings would hold a node and a string for each.
#ifndef TAVIO_MODEL_ID_TABLE_H_
#define TAVIO_MODEL_ID_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tavio {

class IdTable {
 public:
  // Makes room for `count` ids without growing on the way.
  void reserve(std::size_t count) {
    if (count * 2 > slots_.size()) rehash(capacityFor(count));
  }

  // The value filed under `id`, if any. idOf(number) must give the id of
  // every number filed.
  template <typename IdOf>
  std::optional<std::uint32_t> find(std::string_view id, IdOf&& idOf) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t hash = hashOf(id);
    for (std::size_t s = hash & mask(); slots_[s].used(); s = (s + 1) & mask()) {
      if (slots_[s].hash == hash && idOf(slots_[s].number) == id) return slots_[s].value;
    }
    return std::nullopt;
  }

  // Files `value` under `id`, the id of stable number `number` (below
  // UINT32_MAX), unless the id is filed already. Returns the value filed under the id and whether
  // it was filed now.
  template <typename IdOf>
  std::pair<std::uint32_t, bool> tryEmplace(std::string_view id, std::uint32_t number,
                                            std::uint32_t value, IdOf&& idOf) {
    if ((used_ + 1) * 2 > slots_.size()) rehash(capacityFor(used_ + 1));
    const std::uint32_t hash = hashOf(id);
    std::size_t s = hash & mask();
    for (; slots_[s].used(); s = (s + 1) & mask()) {
      if (slots_[s].hash == hash && idOf(slots_[s].number) == id) return {slots_[s].value, false};
    }
    slots_[s] = Slot{hash, number, value};
    ++used_;
    return {value, true};
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;  // no stable number

  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t number = kEmpty;
    std::uint32_t value = 0;
    bool used() const { return number != kEmpty; }
  };

  static std::uint32_t hashOf(std::string_view id) {
    const std::size_t h = std::hash<std::string_view>{}(id);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  // A power of two at least twice `count`, and at least 16.
  static std::size_t capacityFor(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    return capacity;
  }
  std::size_t mask() const { return slots_.size() - 1; }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (!slot.used()) continue;
      std::size_t s = slot.hash & mask();
      while (slots_[s].used()) s = (s + 1) & mask();
      slots_[s] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_ID_TABLE_H_
