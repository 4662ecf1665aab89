#pragma once
// How deep a JSON text nests, found before a parser that recurses once per level reads it, so
// that no stored or received text can make a reader recurse as deep as its bytes go.

#include <string_view>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

// Whether the arrays and objects of `text` ever stand more than `limit` deep. Brackets inside
// strings do not count; one pass, no recursion, whatever the text holds (valid JSON or not).
bool json_nests_deeper_than(std::string_view text, int limit);

}  // namespace common
TARNWICK_EXPORT_END
