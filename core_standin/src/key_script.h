#pragma once
// A key script that plays the player: read once from TARNWICK_STANDIN_KEYS, fed into SDL's event
// queue one step every few passes of the game loop, so menus and the game see real key events.

#include <optional>
#include <string>

namespace core_standin {

// True when a script was given.
bool key_script_active();

// Called at the start of every event pump: pushes the next key (down and up) when its turn has
// come. Once the script is spent it pushes Escape on every turn, so every open menu closes, and
// key_script_finished() turns true. The steps "exit" and "throw" end the process or raise here.
void feed_key_script();

bool key_script_finished();

// The text of a "type:<text>" step when it is the next step, taking it; nothing otherwise. The
// prompt's ticks ask for it.
std::optional<std::string> take_typed_text();

}  // namespace core_standin
