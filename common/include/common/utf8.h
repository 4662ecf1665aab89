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

// One step of walking UTF-8 text code point by code point.
struct DecodedCodePoint {
  char32_t code_point;  // REPLACEMENT_CHARACTER for an ill-formed sequence
  std::size_t next;     // the byte just after the sequence
  bool well_formed;
};

// Decodes the code point whose sequence starts at byte `at` (at < utf8.size()). An ill-formed
// sequence is the maximal ill-formed part, as to_code_points counts it.
DecodedCodePoint decode_code_point(std::string_view utf8, std::size_t at);

// The byte where the code point after the one starting at `at` begins (at < utf8.size()).
inline std::size_t next_code_point(std::string_view utf8, std::size_t at) {
  if (static_cast<unsigned char>(utf8[at]) < 0x80) return at + 1;
  return decode_code_point(utf8, at).next;
}

// The first `count` code points of a text, as a view of its own bytes.
std::string_view first_code_points(std::string_view utf8, std::size_t count);

// Full Unicode lower-case mapping (one character may become several), locale-independent.
std::string to_lower(std::string_view utf8);
std::u32string to_lower(std::u32string_view code_points);

bool is_white_space(char32_t c);    // the Unicode White_Space property
bool is_decimal_digit(char32_t c);  // general category Nd, any script

std::string trim(std::string_view utf8);
std::u32string trim(std::u32string_view code_points);

}  // namespace common
TARNWICK_EXPORT_END
