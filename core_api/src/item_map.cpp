/*
 * Keeps item counts in insertion order and still finds them by name. entries_ holds the pairs in
 * order and index_ maps each name to its position there, so every change must keep the two in
 * step. ItemNameSet likewise pairs an ordered list with a lookup set, and ItemCategories searches
 * its few named sets one by one.
 */
#include "core/item_map.h"

#include <utility>

namespace core {

// Goes through set(), so a repeated name keeps its first position and takes the last count: a=1,
// b=2, a=3 gives a=3, b=2.
ItemMap::ItemMap(std::vector<ItemEntry> entries) {
  entries_.reserve(entries.size());
  index_.reserve(entries.size());
  for (ItemEntry& entry : entries) set(entry.first, entry.second);
}

std::optional<std::size_t> ItemMap::position(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::optional<ItemCount> ItemMap::count(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end()) return std::nullopt;
  return entries_[it->second].second;
}

void ItemMap::set(const std::string& name, ItemCount count) {
  auto it = index_.find(name);
  if (it != index_.end()) {
    entries_[it->second].second = count;
    return;
  }
  // Insert into the index first: if that throws, nothing changed.
  index_.emplace(name, entries_.size());
  try {
    entries_.emplace_back(name, count);
  } catch (...) {
    // Otherwise index_ would keep a position one past the end of entries_.
    index_.erase(name);
    throw;
  }
}

bool ItemMap::erase(std::string_view name) {
  auto it = index_.find(name);
  if (it == index_.end()) return false;
  // Read before the erase, which invalidates the iterator.
  const std::size_t position = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  // Entries behind the gap moved down by one: erasing b from a, b, c puts c at 1 while index_
  // still says 2.
  reindex_from(position);
  return true;
}

std::vector<std::string> ItemMap::names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const ItemEntry& entry : entries_) names.push_back(entry.first);
  return names;
}

// Each name from first on must already be in index_, as the result of find() is used unchecked.
void ItemMap::reindex_from(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) index_.find(entries_[i].first)->second = i;
}

ItemNameSet::ItemNameSet(std::vector<std::string> names) : names_(std::move(names)) {
  members_.reserve(names_.size());
  // Reads names_, because the parameter has been moved from.
  for (const std::string& name : names_) members_.insert(name);
}

ItemCategories::ItemCategories(
    std::initializer_list<std::pair<std::string, ItemNameSet>> categories) {
  for (const auto& [category, names] : categories) set(category, names);
}

void ItemCategories::set(const std::string& category, ItemNameSet names) {
  for (auto& entry : categories_) {
    if (entry.first == category) {
      entry.second = std::move(names);
      return;
    }
  }
  categories_.emplace_back(category, std::move(names));
}

// The pointer refers to the stored set itself, so replacing that category changes what the caller
// sees.
const ItemNameSet* ItemCategories::find(std::string_view category) const {
  for (const auto& entry : categories_) {
    if (entry.first == category) return &entry.second;
  }
  return nullptr;
}

}  // namespace core
