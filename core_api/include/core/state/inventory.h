#pragma once
// Fields of the shared game state that the inventory reads and writes. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/export.h"
#include "core/item_map.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class SettingsStore;

struct InventoryState {
  // The inventory: item name -> count in display order.
  ItemMap inv;
  // Index of the focused item in inv; may stand outside the range between calls.
  std::int64_t invpos = 0;
  // Category name -> item names; and the name of the current category.
  ItemCategories invcategories;
  std::string invcategory;
  // The selected item names in selection order; nothing until the inventory first uses it.
  std::optional<std::vector<std::string>> inventory_selected_items;
  // The three favourite item slots, saved with the preferences.
  std::string favoriitem;
  std::string favoriitem2;
  std::string favoriitem3;
  // The local player's name and the address of the game server.
  std::string name;
  std::string netaddress;
  // While the player is dead, or watching is not empty, the focus does not move.
  bool died = false;
  std::string watching;
  // The current map's name; cycling does nothing on "jail".
  std::string mapname;
  // The core's settings store; nothing while the core has none.
  std::shared_ptr<SettingsStore> sd;
};

}  // namespace core
TARNWICK_EXPORT_END
