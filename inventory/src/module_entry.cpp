/*
 * Builds the table through which the inventory module offers its functions and two constant arrays
 * to its loader. The rows pair a type from inventory/operations.h with the address of the function
 * or array that serves it. The entry point at the end names the module and hands the table out.
 */
#include "common/module.h"
#include "inventory.h"
#include "inventory/operations.h"

namespace {

namespace ops = inventory::operations;

// A function declared in the gathered headers is not listed by itself: it needs a type in
// inventory/operations.h and a row here, and set_prompt and set_modifier_state_source have none.
// Default arguments, such as those of cycle_inv and dropitem, are not part of a function's type,
// so they do not come along with the address.
const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<ops::give>(&inventory::give),
    tarnwick::operation<ops::get_item_count>(&inventory::get_item_count),
    tarnwick::operation<ops::count_total_items>(&inventory::count_total_items),
    tarnwick::operation<ops::save_inventory_order>(&inventory::save_inventory_order),
    tarnwick::operation<ops::sync_inventory_from_server>(&inventory::sync_inventory_from_server),
    tarnwick::operation<ops::cycle_inv>(&inventory::cycle_inv),
    tarnwick::operation<ops::is_item_on_current_category>(&inventory::is_item_on_current_category),
    tarnwick::operation<ops::alt_is_down>(&inventory::alt_is_down),
    tarnwick::operation<ops::clear_inventory_selection>(&inventory::clear_inventory_selection),
    tarnwick::operation<ops::is_inventory_item_selected>(&inventory::is_inventory_item_selected),
    tarnwick::operation<ops::toggle_selected_inventory_item>(
        &inventory::toggle_selected_inventory_item),
    tarnwick::operation<ops::move_selected_inventory_item>(
        &inventory::move_selected_inventory_item),
    tarnwick::operation<ops::move_selected_inventory_items>(
        &inventory::move_selected_inventory_items),
    tarnwick::operation<ops::move_selected_inventory_items_to_current>(
        &inventory::move_selected_inventory_items_to_current),
    tarnwick::operation<ops::useitem>(&inventory::useitem),
    tarnwick::operation<ops::set_favoriitem>(&inventory::set_favoriitem),
    tarnwick::operation<ops::set_favoriitem2>(&inventory::set_favoriitem2),
    tarnwick::operation<ops::set_favoriitem3>(&inventory::set_favoriitem3),
    tarnwick::operation<ops::dropitem>(&inventory::dropitem),
    tarnwick::constant<ops::melee_names>(&inventory::melee_names),
    tarnwick::constant<ops::ammo_tokens>(&inventory::ammo_tokens),
};

}  // namespace

// Loading changes nothing on the shared game state. The text prompt is bound when an amount is
// first asked for.
TARNWICK_MODULE_ENTRY(inventory) { return tarnwick::ModuleTable{"inventory", operations}; }
