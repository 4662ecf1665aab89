#pragma once
// Translation of the game's English texts into the player's language through the current
// language file: the translation cache, the placeholder rules, then the exact and substring
// rules of the file. Safe to call from any thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/export.h"

namespace translation {

// The cache is emptied when it holds more than this many entries.
inline constexpr std::size_t TRANSCACHE_LIMIT = 20000;

// The text in the player's language; unchanged when no rule covers it or no language file
// could be loaded. Raises nothing for a missing or unreadable language file.
TARNWICK_EXPORT std::string translate(std::string_view txt);

}  // namespace translation
