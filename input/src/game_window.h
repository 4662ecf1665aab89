#pragma once
// What the prompt does to the game window through the window layer (SDL). Without a game window
// (a core that has none, or tests) each of these does nothing.

#include <cstdint>
#include <optional>
#include <string>

namespace input::detail {

// The caption every prompt puts on the game window: the single character U+FFFD.
inline constexpr const char* PROMPT_CAPTION = "\xEF\xBF\xBD";

// The game window's native handle from the window layer; nothing when the window layer has
// none to give (no window, or a driver without native windows).
std::optional<std::intptr_t> read_game_window_handle();
void set_game_window_caption(const std::string& caption);
// Fills the game window's surface with black and presents it.
void clear_game_screen();

}  // namespace input::detail
