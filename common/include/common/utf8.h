#pragma once
// UTF-8 text and Unicode code points. Text travels as UTF-8 std::string; anything that counts,
// compares or cuts characters works on code points. Malformed bytes never throw: each maximal
// ill-formed sequence decodes to U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);
std::string to_utf8(char32_t code_point);

// Number of code points, counting each malformed sequence as one.
std::size_t code_point_length(std::string_view utf8);

bool is_valid_utf8(std::string_view bytes);

// Full Unicode lower-case mapping (one character may become several), locale-independent.
std::string to_lower(std::string_view utf8);
std::u32string to_lower(std::u32string_view code_points);

bool is_white_space(char32_t c);     // the Unicode White_Space property
bool is_decimal_digit(char32_t c);   // general category Nd, any script

std::string trim(std::string_view utf8);
std::u32string trim(std::u32string_view code_points);

}  // namespace common
TARNWICK_EXPORT_END
