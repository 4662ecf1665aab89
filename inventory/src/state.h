#pragma once
// Shared helpers of the inventory's operations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/globals.h"
#include "core/settings_store.h"
#include "core/state/inventory.h"

namespace inventory::detail {

inline core::InventoryState& state() { return core::globals(); }

// A focus position that may count back from the end (-1 is the last item); nothing outside
// both ranges.
std::optional<std::size_t> index_from_either_end(std::int64_t position, std::size_t size);

// The position brought into 0 .. size - 1 (size must not be 0).
std::size_t clamp_position(std::int64_t position, std::size_t size);

// A whole number from 1 to 6 for the category sounds and commands.
int random_category_number();

// "category" + n + ".ogg" through the shared pool, without position.
void play_category_sound();
// "xplay category" + n to the server on channel 0 with flag 0.
void send_category_command();

}  // namespace inventory::detail
