#pragma once
// The inventory module: the player's items by ear. Plain operations over the shared game state
// (core/state/inventory.h), called by the game core on its main thread; the module keeps nothing
// between calls.

#include "inventory/counts.h"
#include "inventory/cycling.h"
#include "inventory/errors.h"
#include "inventory/item_commands.h"
#include "inventory/moves.h"
#include "inventory/saved_order.h"
#include "inventory/selection.h"
#include "inventory/server_update.h"
