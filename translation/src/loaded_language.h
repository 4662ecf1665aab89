#pragma once
// The language text that translate() works from: loaded on first need, and its exact and
// substring rules, parsed once per loaded text.

#include <memory>
#include <string>

#include "translation/language_rules.h"

namespace translation {

// The exact and substring rules of the current language text, parsed once per loaded text.
std::shared_ptr<const LanguageRuleSet> _language_rules();

// Loads the language file into the shared state when none is loaded; the loaded text (still
// empty when the load failed).
std::shared_ptr<const std::string> load_language_file();

}  // namespace translation
