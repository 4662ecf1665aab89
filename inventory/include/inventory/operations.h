/*
 * Ties each operation's text name to a C++ type through an empty struct, so a caller names the
 * struct as a template argument, as the input module's tests do with bind, and gets the type with
 * it. Nothing is defined here. Most entries are function signatures, while the last two are arrays
 * of text.
 */
#pragma once
// The inventory module's table: what the core binds by name, with its type (see
// common/module.h). Start-up binds cycle_inv, useitem, dropitem and get_item_count; the core
// calls the others.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/module.h"
#include "core/item_map.h"

namespace inventory::operations {

struct give : tarnwick::declared_operation<"give", void(const std::string&, std::int64_t)> {};
struct get_item_count
    : tarnwick::declared_operation<"get_item_count", std::int64_t(const std::string&)> {};
struct count_total_items : tarnwick::declared_operation<"count_total_items", std::int64_t()> {};
struct save_inventory_order : tarnwick::declared_operation<"save_inventory_order", void()> {};
// Hands back a reference, not a copy, so a caller that needs the map to stay as it is must copy
// it.
struct sync_inventory_from_server
    : tarnwick::declared_operation<"sync_inventory_from_server",
                                   const core::ItemMap&(const core::ItemMap&)> {};
struct cycle_inv : tarnwick::declared_operation<"cycle_inv", void(int)> {};
// The view borrows the caller's characters, whereas give takes a std::string, which a caller
// holding only a view must build first.
struct is_item_on_current_category
    : tarnwick::declared_operation<"is_item_on_current_category", bool(std::string_view)> {};
struct alt_is_down : tarnwick::declared_operation<"alt_is_down", bool()> {};
struct clear_inventory_selection
    : tarnwick::declared_operation<"clear_inventory_selection", void()> {};
struct is_inventory_item_selected
    : tarnwick::declared_operation<"is_inventory_item_selected", bool(std::string_view)> {};
struct toggle_selected_inventory_item
    : tarnwick::declared_operation<"toggle_selected_inventory_item", bool()> {};
struct move_selected_inventory_item
    : tarnwick::declared_operation<"move_selected_inventory_item", bool(int)> {};
// Has the same bool(int) type as the entry above, so only the name tells the two apart.
struct move_selected_inventory_items
    : tarnwick::declared_operation<"move_selected_inventory_items", bool(int)> {};
struct move_selected_inventory_items_to_current
    : tarnwick::declared_operation<"move_selected_inventory_items_to_current", bool()> {};
struct useitem : tarnwick::declared_operation<"useitem", void()> {};
struct set_favoriitem : tarnwick::declared_operation<"set_favoriitem", void()> {};
struct set_favoriitem2 : tarnwick::declared_operation<"set_favoriitem2", void()> {};
struct set_favoriitem3 : tarnwick::declared_operation<"set_favoriitem3", void()> {};
struct dropitem : tarnwick::declared_operation<"dropitem", void(const std::string&, bool)> {};
// The length is part of the type, so a seventh name changes the declaration too. The views own no
// characters, so the text behind them must outlive every reader.
struct melee_names : tarnwick::declared_operation<"melee_names", std::array<std::string_view, 6>> {
};
// With fewer than twelve initialisers the remaining elements would be empty views, with no compile
// error.
struct ammo_tokens : tarnwick::declared_operation<"ammo_tokens", std::array<std::string_view, 12>> {
};

}  // namespace inventory::operations
