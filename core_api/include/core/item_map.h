#pragma once
// The player's inventory as the shared game state holds it: item name -> count, in display
// order. Index 0 is the first item the player hears; positions are signed, since the focus can
// stand outside the range between calls. Names compare exactly (case-sensitive bytes).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

using ItemCount = std::int64_t;
using ItemEntry = std::pair<std::string, ItemCount>;

class ItemMap {
 public:
  ItemMap() = default;
  // Later repeats of a name replace its count and keep its first place.
  explicit ItemMap(std::vector<ItemEntry> entries);
  ItemMap(std::initializer_list<ItemEntry> entries) : ItemMap(std::vector<ItemEntry>(entries)) {}

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  bool contains(std::string_view name) const { return index_.find(name) != index_.end(); }
  // The display position of the name, if held.
  std::optional<std::size_t> position(std::string_view name) const;
  // The count of the name, if held.
  std::optional<ItemCount> count(std::string_view name) const;

  // The entry at a display position; the caller checks the range.
  const ItemEntry& at(std::size_t position) const { return entries_.at(position); }

  // Appends a new name at the end, or sets the count of a held one in place.
  void set(const std::string& name, ItemCount count);
  // Removes the name; later items move up one place. False when it was not held.
  bool erase(std::string_view name);

  const std::vector<ItemEntry>& entries() const { return entries_; }
  std::vector<std::string> names() const;

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const ItemMap& a, const ItemMap& b) { return a.entries_ == b.entries_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  void reindex_from(std::size_t first);

  std::vector<ItemEntry> entries_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

// A collection of item names: the order the core gave, and a fast membership test.
class ItemNameSet {
 public:
  ItemNameSet() = default;
  ItemNameSet(std::vector<std::string> names);
  ItemNameSet(std::initializer_list<std::string> names)
      : ItemNameSet(std::vector<std::string>(names)) {}

  bool contains(std::string_view name) const { return members_.find(name) != members_.end(); }
  const std::vector<std::string>& names() const { return names_; }
  bool empty() const { return names_.empty(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> names_;
  std::unordered_set<std::string, Hash, std::equal_to<>> members_;
};

// Category name -> the item names of that category, in the order the core added them.
class ItemCategories {
 public:
  ItemCategories() = default;
  ItemCategories(std::initializer_list<std::pair<std::string, ItemNameSet>> categories);

  // Adds a category at the end, or replaces the names of an existing one in its place.
  void set(const std::string& category, ItemNameSet names);
  // The names of the category; nullptr when there is no such key.
  const ItemNameSet* find(std::string_view category) const;

  bool empty() const { return categories_.empty(); }
  std::size_t size() const { return categories_.size(); }
  const std::vector<std::pair<std::string, ItemNameSet>>& entries() const { return categories_; }

 private:
  std::vector<std::pair<std::string, ItemNameSet>> categories_;
};

}  // namespace core
TARNWICK_EXPORT_END
