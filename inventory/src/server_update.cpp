/*
 * Replaces the held inventory with the one received from the server and decides its display order.
 * A map that matches the fixed match-start loadout is sorted by priority alone, ignoring earlier
 * arrangements. Any other map follows the saved order, then the order shown before, and names new
 * to both are sorted by priority and appended. Once the new map is stored, the focus is brought
 * into range and the selection is pruned, which must come last because pruning reads the stored
 * inventory.
 */
#include "inventory/server_update.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "counts.h"
#include "inventory/saved_order.h"
#include "selection.h"
#include "state.h"

namespace inventory {
namespace {

// Lower priorities are displayed first.
struct FixedPriority {
  std::string_view name;
  int priority;
};

// Names are compared with a lower-cased item name, so entries here must be lower case. This table
// wins over the categories: small_potion gets 32 even when it is listed under drinks, which would
// give 40.
constexpr std::array<FixedPriority, 6> explicit_order = {{{"parachute", 20},
                                                          {"revival_nectar", 30},
                                                          {"vitality_potion", 31},
                                                          {"small_potion", 32},
                                                          {"knife", 40},
                                                          {"flail", 41}}};
// One above flail, so the other melee weapons follow knife (40) and flail (41) and keep the
// server's order among themselves.
constexpr int SHARED_MELEE_PRIORITY = 42;
constexpr int AMMUNITION_PRIORITY = 10;

// Searched from the top, so an item listed under both ammos and weapons gets 10, not 0.
constexpr std::array<FixedPriority, 5> category_priorities = {{{"ammos", AMMUNITION_PRIORITY},
                                                               {"weapons", 0},
                                                               {"explosives", 30},
                                                               {"drinks", 40},
                                                               {"equipment", 50}}};

struct LoadoutCount {
  std::string_view name;
  core::ItemCount count;
};

constexpr std::array<LoadoutCount, 5> required_loadout = {{{"knife", 1},
                                                           {"flail", 1},
                                                           {"small_potion", 6},
                                                           {"vitality_potion", 4},
                                                           {"revival_nectar", 2}}};
constexpr std::array<std::string_view, 2> allowed_misc = {"parachute", "molotov_cocktail"};

bool is_melee(std::string_view name) {
  return std::find(melee_names.begin(), melee_names.end(), name) != melee_names.end();
}

// An unknown category counts as not listing the name.
bool listed_under(std::string_view category, std::string_view name) {
  const core::ItemNameSet* names = detail::state().invcategories.find(category);
  return names != nullptr && names->contains(name);
}

// The received entries in default order: by priority, then as the server listed them.
std::vector<core::ItemEntry> in_default_order(std::vector<core::ItemEntry> entries) {
  // The index breaks ties: (0, 2) sorts before (0, 5), so a plain sort still keeps the server's
  // order within one priority.
  std::vector<std::pair<int, std::size_t>> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    keys.emplace_back(_inventory_preferred_priority(entries[i].first), i);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<core::ItemEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
  return sorted;
}

}  // namespace

// The first rule that matches decides: fixed table, melee names, categories, then ammunition
// tokens inside the name. The category lookup takes the name as spelled, while the other rules use
// the lower-cased form.
int _inventory_preferred_priority(std::string_view item_name) {
  const std::string lower = common::to_lower(item_name);
  for (const FixedPriority& fixed : explicit_order) {
    if (lower == fixed.name) return fixed.priority;
  }
  if (is_melee(lower)) return SHARED_MELEE_PRIORITY;
  for (const FixedPriority& category : category_priorities) {
    if (listed_under(category.name, item_name)) return category.priority;
  }
  for (std::string_view token : ammo_tokens) {
    if (lower.find(token) != std::string::npos) return AMMUNITION_PRIORITY;
  }
  // Unrecognised items share 0 with the weapons category and so come before ammunition at 10.
  return 0;
}

bool _is_standard_match_spawn_inventory(const core::ItemMap& new_inventory) {
  for (const LoadoutCount& required : required_loadout) {
    if (!new_inventory.contains(required.name)) return false;
  }
  // The loop above has shown that each required name is present, so the counts can be
  // dereferenced.
  for (const LoadoutCount& required : required_loadout) {
    if (*new_inventory.count(required.name) != required.count) return false;
  }
  if (auto parachutes = new_inventory.count("parachute")) {
    if (*parachutes != 0 && *parachutes != 1) return false;
  }

  std::vector<std::string_view> weapons;
  std::vector<std::string_view> ammunition;
  for (const core::ItemEntry& entry : new_inventory) {
    const std::string& name = entry.first;
    // Melee weapons are left out because the required knife and flail would otherwise break the
    // one-weapon rule below.
    if (listed_under("weapons", name) && !is_melee(name)) weapons.push_back(name);
    // The priority test also catches ammunition recognised by a token in its name when no category
    // lists it.
    if (listed_under("ammos", name) || _inventory_preferred_priority(name) == AMMUNITION_PRIORITY) {
      ammunition.push_back(name);
    }
  }
  // Also guarantees that both `front()` calls below have an element.
  if (weapons.size() != 1 || ammunition.size() != 1) return false;

  // One item outside the loadout, the misc names and the single weapon and ammunition is enough to
  // reject the map.
  for (const core::ItemEntry& entry : new_inventory) {
    const std::string& name = entry.first;
    const bool required = std::any_of(required_loadout.begin(), required_loadout.end(),
                                      [&](const LoadoutCount& r) { return r.name == name; });
    const bool misc =
        std::find(allowed_misc.begin(), allowed_misc.end(), name) != allowed_misc.end();
    if (!required && !misc && name != weapons.front() && name != ammunition.front()) return false;
  }
  return true;
}

const core::ItemMap& sync_inventory_from_server(const core::ItemMap& new_inventory) {
  core::InventoryState& s = detail::state();
  std::vector<core::ItemEntry> ordered;
  if (_is_standard_match_spawn_inventory(new_inventory)) {
    ordered = in_default_order(new_inventory.entries());
  } else {
    // Saved order, then the previous display order, each name at its first occurrence.
    const std::vector<std::string> saved = _load_saved_inventory_order();
    ordered.reserve(new_inventory.size());
    // Views into `saved` and `s.inv`, both of which stay unchanged until this block ends.
    std::unordered_set<std::string_view> seen;
    seen.reserve(saved.size() + s.inv.size());
    auto place = [&](const std::string& name) {
      // A name is marked even when the new map lacks it. Saved B, X with previous A, B and new A,
      // B, C gives B, A, C.
      if (!seen.insert(name).second) return;
      if (auto count = new_inventory.count(name)) ordered.emplace_back(name, *count);
    };
    for (const std::string& name : saved) place(name);
    for (const core::ItemEntry& entry : s.inv) place(entry.first);
    std::vector<core::ItemEntry> remaining;
    for (const core::ItemEntry& entry : new_inventory) {
      if (!seen.contains(entry.first)) remaining.push_back(entry);
    }
    for (core::ItemEntry& entry : in_default_order(std::move(remaining))) {
      ordered.push_back(std::move(entry));
    }
  }
  // Built apart and stored whole: the argument may be inv itself.
  s.inv = core::ItemMap(std::move(ordered));

  // Signed, so that a negative focus compares correctly. The focus keeps its position, not its
  // item: 4 with three items left becomes 2.
  const auto size = static_cast<std::int64_t>(s.inv.size());
  if (size == 0) {
    s.invpos = 0;
  } else if (s.invpos >= size) {
    s.invpos = size - 1;
  } else if (s.invpos < 0) {
    s.invpos = 0;
  }
  _prune_inventory_selection();
  return s.inv;
}

}  // namespace inventory
