#pragma once
// The inventory module: the player's items by ear. Plain operations over the shared game state
// (core/state/inventory.h), called by the game core on its main thread; the module keeps nothing
// between calls. This header gathers every operation, for the module's table and its tests.

#include "counts.h"
#include "cycling.h"
#include "inventory/errors.h"
#include "inventory/saved_order.h"
#include "inventory/server_update.h"
#include "item_commands.h"
#include "moves.h"
#include "selection.h"
