#pragma once
// Translation of the game's English texts into the player's language through the current
// language file: the translation cache, the placeholder rules, then the exact and substring
// rules of the file. Safe to call from any thread.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/export.h"
#include "translation/language_rules.h"

TARNWICK_EXPORT_BEGIN
namespace translation {

// The cache is emptied when it holds more than this many entries.
inline constexpr std::size_t TRANSCACHE_LIMIT = 20000;

// The text in the player's language; unchanged when no rule covers it or no language file
// could be loaded. Raises nothing for a missing or unreadable language file.
std::string translate(std::string_view txt);

// The exact and substring rules of the current language text, parsed once per loaded text.
std::shared_ptr<const LanguageRuleSet> _language_rules();

// Loads the language file into the shared state when none is loaded; the loaded text (still
// empty when the load failed).
std::shared_ptr<const std::string> load_language_file();

}  // namespace translation
TARNWICK_EXPORT_END
