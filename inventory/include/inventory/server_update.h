#pragma once
// The update from the server: the received inventory replaces `inv`, in the player's saved
// order, then the previous display order, then a default order that groups items by kind. The
// standard spawn loadout of a standard match is shown in the default order alone. The update
// never saves the order, speaks, plays or sends.
//
// The library does not export this: the benchmark and fuzz target that call it link the
// module's objects.

#include <string_view>

#include "core/item_map.h"

namespace inventory {

// The default priority of an item name (lower comes first): fixed names, melee weapons, then
// the categories "ammos", "weapons", "explosives", "drinks", "equipment" (exact names), then
// ammunition fragments in the lower-cased name; 0 for anything else.
int _inventory_preferred_priority(std::string_view item_name);

// True when the received inventory is exactly the standard spawn loadout.
bool _is_standard_match_spawn_inventory(const core::ItemMap& new_inventory);

// Stores the reordered inventory as `inv`, brings `invpos` into range and prunes the selection.
// Gives the map now stored in `inv`.
const core::ItemMap& sync_inventory_from_server(const core::ItemMap& new_inventory);

}  // namespace inventory
