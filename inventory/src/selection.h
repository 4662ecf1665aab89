#pragma once
// The selected items: `inventory_selected_items` of the shared game state, item names in
// selection order. The toggle does not prune, so between prunings the list may hold names that
// have left `inv`.

#include <string>
#include <string_view>
#include <vector>

namespace inventory {

// Stores a new empty selection.
void clear_inventory_selection();

// The stored selection itself (created empty when absent).
std::vector<std::string>& _get_inventory_selection();

// Drops names not held in `inv` and repeats, keeping selection order; gives the stored list.
std::vector<std::string>& _prune_inventory_selection();

// Prunes, then tells whether the name is selected.
bool is_inventory_item_selected(std::string_view item_name);

// Selects or unselects the focused item and speaks the outcome with the selection's new length;
// "No items" and false with an empty inventory.
bool toggle_selected_inventory_item();

}  // namespace inventory
