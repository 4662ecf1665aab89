#pragma once
// Arranging the inventory by hand. Each successful move stores `inv` in its new order, sets the
// focus, speaks, plays a category sound, sends the server a category sound number and saves the
// order. A refusal speaks why and changes nothing. direction below 0 is up (towards index 0),
// anything else down.

namespace inventory {

// Swaps the focused item with its neighbour; the focus follows it.
bool move_selected_inventory_item(int direction);

// Moves the selected items one place as a block, gathered in selection order; the focus stays on
// its item. Without a selection, the single move.
bool move_selected_inventory_items(int direction);

// Gathers the selected items at the focused item, in selection order, then clears the selection.
bool move_selected_inventory_items_to_current();

}  // namespace inventory
