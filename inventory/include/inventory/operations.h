#pragma once
// The inventory module's table: what the core binds by name, with its type (see
// common/module.h). Start-up binds cycle_inv, useitem, dropitem and get_item_count; the core
// calls the others.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/item_map.h"

namespace inventory::operations {

#define INVENTORY_OPERATION(op, ...)                 \
  struct op {                                        \
    static constexpr const char* name = #op;         \
    using type = __VA_ARGS__;                        \
  }

INVENTORY_OPERATION(give, void(const std::string&, std::int64_t));
INVENTORY_OPERATION(get_item_count, std::int64_t(const std::string&));
INVENTORY_OPERATION(count_total_items, std::int64_t());
INVENTORY_OPERATION(save_inventory_order, void());
INVENTORY_OPERATION(sync_inventory_from_server, const core::ItemMap&(const core::ItemMap&));
INVENTORY_OPERATION(cycle_inv, void(int));
INVENTORY_OPERATION(is_item_on_current_category, bool(std::string_view));
INVENTORY_OPERATION(alt_is_down, bool());
INVENTORY_OPERATION(clear_inventory_selection, void());
INVENTORY_OPERATION(is_inventory_item_selected, bool(std::string_view));
INVENTORY_OPERATION(toggle_selected_inventory_item, bool());
INVENTORY_OPERATION(move_selected_inventory_item, bool(int));
INVENTORY_OPERATION(move_selected_inventory_items, bool(int));
INVENTORY_OPERATION(move_selected_inventory_items_to_current, bool());
INVENTORY_OPERATION(useitem, void());
INVENTORY_OPERATION(set_favoriitem, void());
INVENTORY_OPERATION(set_favoriitem2, void());
INVENTORY_OPERATION(set_favoriitem3, void());
INVENTORY_OPERATION(dropitem, void(const std::string&, bool));
INVENTORY_OPERATION(melee_names, std::array<std::string_view, 6>);
INVENTORY_OPERATION(ammo_tokens, std::array<std::string_view, 12>);

#undef INVENTORY_OPERATION

}  // namespace inventory::operations
