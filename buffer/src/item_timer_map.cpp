#include "buffer/item_timer_map.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace buffer {
namespace {

constexpr std::size_t FIRST_SLOT_COUNT = 8;

}  // namespace

std::size_t item_timer_map::hash(std::string_view id) { return std::hash<std::string_view>{}(id); }

std::size_t item_timer_map::probe(std::string_view id, std::size_t hash_value) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash_value & mask;
  while (slots_[slot] != EMPTY_SLOT && entries_[slots_[slot] - 1].first != id) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

item_timer_map::iterator item_timer_map::find(std::string_view id) {
  if (entries_.empty()) return end();
  const std::uint32_t at = slots_[probe(id, hash(id))];
  return at == EMPTY_SLOT ? end() : entries_.begin() + (at - 1);
}

item_timer_map::const_iterator item_timer_map::find(std::string_view id) const {
  if (entries_.empty()) return end();
  const std::uint32_t at = slots_[probe(id, hash(id))];
  return at == EMPTY_SLOT ? end() : entries_.begin() + (at - 1);
}

item_timer& item_timer_map::at(std::string_view id) {
  const auto found = find(id);
  if (found == end()) throw std::out_of_range("no timer for item id " + std::string(id));
  return found->second;
}

const item_timer& item_timer_map::at(std::string_view id) const {
  const auto found = find(id);
  if (found == end()) throw std::out_of_range("no timer for item id " + std::string(id));
  return found->second;
}

item_timer& item_timer_map::operator[](std::string_view id) {
  const std::size_t hash_value = hash(id);
  if (!slots_.empty()) {
    const std::uint32_t at = slots_[probe(id, hash_value)];
    if (at != EMPTY_SLOT) return entries_[at - 1].second;
  }
  if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
    throw std::length_error("too many item timers");
  }
  // The key is copied before anything moves: `id` may view an entry of this map.
  std::string key(id);
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    rebuild_slots(slots_.empty() ? FIRST_SLOT_COUNT : slots_.size() * 2);
  }
  entries_.emplace_back(std::move(key), item_timer{});
  slots_[probe(entries_.back().first, hash_value)] = static_cast<std::uint32_t>(entries_.size());
  return entries_.back().second;
}

std::size_t item_timer_map::erase(std::string_view id) {
  if (entries_.empty()) return 0;
  const std::size_t slot = probe(id, hash(id));
  const std::uint32_t at = slots_[slot];
  if (at == EMPTY_SLOT) return 0;
  vacate_slot(slot);
  const std::size_t last = entries_.size();
  if (at != last) {
    // The last entry fills the gap; its slot follows it.
    slots_[probe(entries_.back().first, hash(entries_.back().first))] = at;
    entries_[at - 1] = std::move(entries_.back());
  }
  entries_.pop_back();
  return 1;
}

void item_timer_map::clear() {
  entries_.clear();
  slots_.clear();
}

void item_timer_map::reserve(std::size_t count) {
  entries_.reserve(count);
  std::size_t slot_count = slots_.empty() ? FIRST_SLOT_COUNT : slots_.size();
  while (slot_count < count * 2) slot_count *= 2;
  if (slot_count != slots_.size()) rebuild_slots(slot_count);
}

void item_timer_map::rebuild_slots(std::size_t slot_count) {
  slots_.assign(slot_count, EMPTY_SLOT);
  if (slot_count == 0) return;
  const std::size_t mask = slot_count - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = hash(entries_[i].first) & mask;
    while (slots_[slot] != EMPTY_SLOT) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

// Empties a slot and shifts back the entries of its probe run that would no longer be found
// past the gap, so that no marker of removed entries is needed.
void item_timer_map::vacate_slot(std::size_t slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t next = (hole + 1) & mask; slots_[next] != EMPTY_SLOT; next = (next + 1) & mask) {
    const std::size_t home = hash(entries_[slots_[next] - 1].first) & mask;
    // The entry may move into the hole when the hole lies on its probe path, from home to next.
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = EMPTY_SLOT;
}

}  // namespace buffer
