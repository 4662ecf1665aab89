#pragma once
// Walking the inventory by ear: each call moves the focus `invpos` one item with wrap-around and
// speaks the item with its count, plays a category sound and sends the server a category sound
// number. While Alt is held the walk visits only items of the current category.

#include <cstdint>
#include <functional>
#include <string_view>

namespace inventory {

// direction 1 steps forward; any other value steps back by one. Nothing happens on the map
// "jail", while the player is dead, or (unless Alt is held over an empty category) while
// `watching` is set.
void cycle_inv(int direction = 1);

// True when the current category `invcategory` lists the item.
bool is_item_on_current_category(std::string_view item);

// True while either Alt key is held, by the window layer's keyboard modifier state.
bool alt_is_down();

// Where alt_is_down reads the modifier state (SDL_Keymod bits); an empty function restores
// SDL_GetModState. For tests.
using ModifierStateSource = std::function<std::uint32_t()>;
void set_modifier_state_source(ModifierStateSource source);

}  // namespace inventory
