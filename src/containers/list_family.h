// SPDX-License-Identifier: GPL-3.0-or-later
// The shared machinery of the numeric container family: a fixed-size list of
// values, a growable array of such lists and a growable cube of such arrays.
// floatlist/intlist, dfloatarray/dintarray and dfloatcube/dintcube are these
// templates with their own element type and console texts.
//
// All three share the family's conventions: an index out of range is
// reported on the console and answered with a fresh scratch element that is
// not part of the container, so the caller carries on; memory that cannot be
// obtained is reported on the console and ends the program with status 1.
// Storage is contiguous (lists) or a deque (arrays, cubes), so indexed access
// takes constant time and references stay valid while the container grows.
#ifndef TAVIO_CONTAINERS_LIST_FAMILY_H_
#define TAVIO_CONTAINERS_LIST_FAMILY_H_

#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavio::list_family {

// Reports a fault that leaves the container usable: `header` directly
// followed by `text`, as an ERROR line.
void write_message(std::string_view header, std::string_view text);

// An index out of range: throws a TavioException whose text is `header`
// directly followed by `text`.
[[noreturn]] void throw_index_error(std::string_view header, std::string_view text);

// "<lead><index> out of range: [0..<bound>]!", the index message of every
// container ("[]: index: " for lists, "[]: index " for arrays and cubes).
std::string out_of_range_text(std::string_view lead, int index, int bound);

// Writes the lack-of-memory message `text` after `header` to the console
// and as an ERROR line to the log, then throws ReportedOutOfMemory, so that
// the run unwinds and writes what it holds.
[[noreturn]] void throw_for_lack_of_memory(std::string_view header, std::string_view text);

inline constexpr std::string_view kNoError = "error(): no error et all?";

// The messages of the arrays and cubes, `count` being their number of
// elements: 1 lack of memory (throws std::bad_alloc), 2 a missing list, 3
// index `value` out of range (throws a TavioException), anything else the
// no-error text.
void growable_error(std::string_view header, int code, float value, int count);

// A fixed-size list of values of type T. Traits give the console header
// (Traits::kHeader), the constructor's lack-of-memory text
// (Traits::kConstructorText) and the value of new entries (Traits::kInitial).
template <typename T, typename Traits>
class FixedList {
 public:
  // `size` entries holding Traits::kInitial; a size below 1 holds none.
  explicit FixedList(int size) : size_(size) {
    try {
      entries_.assign(size > 0 ? static_cast<std::size_t>(size) : 0, Traits::kInitial);
    } catch (const std::bad_alloc&) {
      error(1);
    }
  }
  FixedList(const FixedList& other) : size_(other.size_) { copy_entries(other, 1); }
  // Moving leaves the source an empty list of size 0.
  FixedList(FixedList&& other) noexcept
      : size_(std::exchange(other.size_, 0)), entries_(std::move(other.entries_)) {}
  FixedList& operator=(const FixedList& other) {
    if (this != &other) {
      size_ = other.size_;
      copy_entries(other, 3);
    }
    return *this;
  }
  FixedList& operator=(FixedList&& other) noexcept {
    size_ = std::exchange(other.size_, 0);
    entries_ = std::move(other.entries_);
    return *this;
  }
  ~FixedList() = default;

  // The number of entries fixed at construction or assignment.
  int size() const { return size_; }

  // The entry at `index`. Outside 0..size-1: the index message (and, when the
  // traits ask for it, a wait for a key), then a fresh scratch value -1 that
  // is not part of the list.
  // An index outside 0..size-1 throws a TavioException with the index
  // message.
  T& operator[](int index) {
    if (in_range(index)) return entries_[static_cast<std::size_t>(index)];
    report_index(index);
  }
  T operator[](int index) const {
    if (in_range(index)) return entries_[static_cast<std::size_t>(index)];
    report_index(index);
  }

  // Reports the fault of `code`: 1 lack of memory in the constructor, 2
  // index `value` out of range, 3 lack of memory in the assignment, anything
  // else the no-error text as an ERROR line. Codes 1 and 3 throw
  // std::bad_alloc after an ERROR line, code 2 a TavioException.
  void error(int code, float value = 0) const {
    switch (code) {
      case 1:
        throw_for_lack_of_memory(Traits::kHeader, Traits::kConstructorText);
      case 2:
        throw_index_error(Traits::kHeader,
                          out_of_range_text("[]: index: ", static_cast<int>(value), size_));
      case 3:
        throw_for_lack_of_memory(Traits::kHeader, "operator=(): lack of memory!");
      default:
        write_message(Traits::kHeader, kNoError);
    }
  }

 protected:
  const std::vector<T>& entries() const { return entries_; }

 private:
  bool in_range(int index) const { return index >= 0 && index < size_; }
  [[noreturn]] void report_index(int index) const {
    throw_index_error(Traits::kHeader,
                      out_of_range_text("[]: index: ", index, size_));
  }
  void copy_entries(const FixedList& other, int lack_of_memory_code) {
    try {
      entries_ = other.entries_;
    } catch (const std::bad_alloc&) {
      error(lack_of_memory_code);
    }
  }

  int size_;
  std::vector<T> entries_;
};

// A growable sequence of lists, indexed from 0 in the order of addition.
// Traits::kHeader is the console header of its messages.
template <typename List, typename Traits>
class ListArray {
 public:
  ListArray() = default;
  // `lists` new lists of `entries` initial values each.
  ListArray(int entries, int lists) {
    for (int i = 0; i < lists; ++i) add(List(entries));
  }
  ListArray(const ListArray& other) { copy_lists(other); }
  ListArray(ListArray&&) noexcept = default;
  // Replaces the own lists by copies of the other's, in order.
  ListArray& operator=(const ListArray& other) {
    if (this != &other) copy_lists(other);
    return *this;
  }
  ListArray& operator=(ListArray&&) noexcept = default;
  ~ListArray() = default;

  // Appends `list`, which the array owns from then on. Returns 1.
  int add(List list) {
    try {
      lists_.push_back(std::move(list));
    } catch (const std::bad_alloc&) {
      error(1);
    }
    return 1;
  }

  // The list at `index`. Outside 0..count-1 throws a TavioException with the
  // index message.
  List& operator[](int index) {
    if (in_range(index)) return lists_[static_cast<std::size_t>(index)];
    index_error(index);
  }
  const List& operator[](int index) const {
    if (in_range(index)) return lists_[static_cast<std::size_t>(index)];
    index_error(index);
  }

  // The number of lists.
  int count() const { return static_cast<int>(lists_.size()); }

  // Deletes every list; the array is empty afterwards.
  void clear() { lists_.clear(); }

  // Writes the message of `code` to the console (see growable_error).
  void error(int code, float value = 0) const {
    growable_error(Traits::kHeader, code, value, count());
  }
  [[noreturn]] void index_error(int index) const {
    throw_index_error(Traits::kHeader, out_of_range_text("[]: index ", index, count()));
  }

 private:
  bool in_range(int index) const { return index >= 0 && index < count(); }
  void copy_lists(const ListArray& other) {
    try {
      lists_ = other.lists_;
    } catch (const std::bad_alloc&) {
      error(1);
    }
  }

  std::deque<List> lists_;
};

// A growable sequence of layers, each an array held by value, indexed from 0
// in the order of addition. Traits::kHeader is the console header of its
// messages; the codes are those of ListArray.
template <typename Array, typename Traits>
class ListCube {
 public:
  // `layers` layers of `lists` lists of `entries` initial values each.
  ListCube(int entries, int lists, int layers) {
    for (int i = 0; i < layers; ++i) add_layer(Array(entries, lists));
  }

  // Appends a new layer that is a deep copy of `layer`. Returns 1.
  int add(const Array& layer) {
    add_layer(Array(layer));
    return 1;
  }

  // The layer at `index`. Outside 0..count-1 throws a TavioException with the
  // index message.
  Array& operator[](int index) {
    if (in_range(index)) return layers_[static_cast<std::size_t>(index)];
    index_error(index);
  }
  const Array& operator[](int index) const {
    if (in_range(index)) return layers_[static_cast<std::size_t>(index)];
    index_error(index);
  }

  // The number of layers.
  int count() const { return static_cast<int>(layers_.size()); }

  // Writes the message of `code` to the console (see growable_error).
  void error(int code, float value = 0) const {
    growable_error(Traits::kHeader, code, value, count());
  }
  [[noreturn]] void index_error(int index) const {
    throw_index_error(Traits::kHeader, out_of_range_text("[]: index ", index, count()));
  }

 private:
  bool in_range(int index) const { return index >= 0 && index < count(); }
  void add_layer(Array&& layer) {
    try {
      layers_.push_back(std::move(layer));
    } catch (const std::bad_alloc&) {
      error(1);
    }
  }

  std::deque<Array> layers_;
};

}  // namespace tavio::list_family

#endif  // TAVIO_CONTAINERS_LIST_FAMILY_H_
