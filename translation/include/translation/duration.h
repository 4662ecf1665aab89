#pragma once
// Texts that end in a list of durations and a fixed suffix ("2 days, 3 hours ago."), translated
// piece by piece, since no language file can hold every combination.

#include <string>
#include <string_view>

#include "common/export.h"

namespace translation {

inline constexpr std::string_view DEFAULT_DURATION_SUFFIX = " ago.";

// Each duration of the list (split at ", ") and the suffix translated apart when the text ends
// in the suffix; otherwise the whole text. A duration that begins with "and " becomes the
// Arabic waw followed directly by the translation of the rest.
TARNWICK_EXPORT std::string translate_duration_suffix(
    std::string_view text, std::string_view suffix = DEFAULT_DURATION_SUFFIX);

// The text up to and including the first occurrence of the anchor, translated, then one blank
// and the duration list after the anchor translated as above; the whole text translated when
// the anchor is missing or the text does not end in the suffix.
TARNWICK_EXPORT std::string translate_text_with_trailing_duration(
    std::string_view text, std::string_view anchor,
    std::string_view suffix = DEFAULT_DURATION_SUFFIX);

}  // namespace translation
