#pragma once
// The age timers of a buffer's items by item id: a map with the operations the buffers use,
// kept flat. The entries sit in one array and a probe table of their positions sits beside it,
// so copying a record (the snapshot copies every record on the main thread) copies two arrays
// instead of allocating a node per item.
//
// Iteration visits every entry once, in no promised order. Erasing moves the last entry into
// the gap, so an erase or an insert invalidates iterators and references into the map. Keys
// must not be changed through an iterator.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/timer.h"

namespace buffer {

// An age timer as a buffer holds it: a usable core timer, or nothing for a stored value that
// is not one.
using item_timer = std::optional<core::timer>;

class item_timer_map {
 public:
  using value_type = std::pair<std::string, item_timer>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  iterator find(std::string_view id);
  const_iterator find(std::string_view id) const;
  std::size_t count(std::string_view id) const { return find(id) != end() ? 1 : 0; }
  bool contains(std::string_view id) const { return find(id) != end(); }
  // Raises std::out_of_range for an id without an entry.
  item_timer& at(std::string_view id);
  const item_timer& at(std::string_view id) const;
  // The id's entry, made empty (no usable timer) when there was none.
  item_timer& operator[](std::string_view id);
  // The number of entries removed: 0 or 1.
  std::size_t erase(std::string_view id);
  void clear();
  void reserve(std::size_t count);

  // Removes every entry for which pred(entry) is true; the number removed.
  template <typename Pred>
  friend std::size_t erase_if(item_timer_map& map, Pred pred) {
    const std::size_t before = map.entries_.size();
    std::erase_if(map.entries_, pred);
    if (map.entries_.size() != before) map.rebuild_slots(map.slots_.size());
    return before - map.entries_.size();
  }

 private:
  static constexpr std::uint32_t EMPTY_SLOT = 0;

  static std::size_t hash(std::string_view id);
  // The slot that holds the id's entry, or the empty slot where its probe ends.
  std::size_t probe(std::string_view id, std::size_t hash_value) const;
  void rebuild_slots(std::size_t slot_count);
  void vacate_slot(std::size_t slot);

  std::vector<value_type> entries_;
  // Open addressing with linear probing: entry position + 1, or EMPTY_SLOT. A power of two,
  // at most half full.
  std::vector<std::uint32_t> slots_;
};

}  // namespace buffer
