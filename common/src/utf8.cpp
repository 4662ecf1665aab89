/*
 * Converts between UTF-8 and code points, and checks, measures, cuts, trims and lowercases such
 * text with ICU. The decoding loops share one pattern: U8_NEXT reads the sequence at i, moves i
 * past it and leaves c negative when the bytes are ill-formed. Conversion does not fail on bad
 * text but puts REPLACEMENT_CHARACTER in its place.
 */
#include "common/utf8.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace common {

std::u32string to_code_points(std::string_view utf8) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is room enough.
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    out.push_back(c < 0 ? REPLACEMENT_CHARACTER : static_cast<char32_t>(c));
  }
  return out;
}

std::string to_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) {
    out += to_utf8(c);
  }
  return out;
}

std::string to_utf8(char32_t code_point) {
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t n = 0;
  UBool error = false;
  UChar32 c = static_cast<UChar32>(code_point);
  // Values from 0x80000000 up turn negative in the signed UChar32, hence the test below zero.
  // Surrogates have no UTF-8 form, so 0xD800 comes out as the replacement character.
  if (c < 0 || c > 0x10FFFF || U_IS_SURROGATE(c)) c = REPLACEMENT_CHARACTER;
  U8_APPEND(buffer, n, U8_MAX_LENGTH, c, error);
  (void)error;  // cannot fail: c is a valid scalar value and the buffer holds any one
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// An ill-formed sequence counts as one, so the result equals the size of what to_code_points
// returns.
std::size_t code_point_length(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  std::size_t count = 0;
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    ++count;
  }
  return count;
}

// Stops at the first ill-formed sequence, which includes overlong forms and encoded surrogates;
// empty text is valid.
bool is_valid_utf8(std::string_view bytes_view) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(bytes_view.data());
  const int32_t length = static_cast<int32_t>(bytes_view.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// The offset must lie below utf8.size(), since U8_NEXT reads the first byte unchecked. In "aé" at
// 1 the window holds two bytes, i ends at 2 and the next offset is 3.
DecodedCodePoint decode_code_point(std::string_view utf8, std::size_t at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  // ICU walks with 32-bit offsets: decode from a window that starts at the sequence, which is
  // never longer than four bytes.
  const int32_t length = static_cast<int32_t>(std::min<std::size_t>(utf8.size() - at, 4));
  int32_t i = 0;
  UChar32 c;
  U8_NEXT(bytes + at, i, length, c);
  if (c < 0) return {REPLACEMENT_CHARACTER, at + static_cast<std::size_t>(i), false};
  return {static_cast<char32_t>(c), at + static_cast<std::size_t>(i), true};
}

// The view points into the caller's bytes and lasts no longer than they do; a count beyond the
// text gives all of it.
std::string_view first_code_points(std::string_view utf8, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < utf8.size(); ++n) end = next_code_point(utf8, end);
  return utf8.substr(0, end);
}

std::string to_lower(std::string_view utf8) {
  // Pure ASCII needs no ICU round trip; this is the common case on hot paths.
  bool ascii = true;
  for (unsigned char ch : utf8) {
    if (ch >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    std::string out(utf8);
    for (char& ch : out) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
  }
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::u32string to_lower(std::u32string_view code_points) {
  return to_code_points(to_lower(to_utf8(code_points)));
}

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Digits of other scripts pass too, such as U+0663, so the value is not simply c - '0'.
bool is_decimal_digit(char32_t c) {
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

std::u32string trim(std::u32string_view code_points) {
  std::size_t begin = 0;
  std::size_t end = code_points.size();
  while (begin < end && is_white_space(code_points[begin])) ++begin;
  while (end > begin && is_white_space(code_points[end - 1])) --end;
  return std::u32string(code_points.substr(begin, end - begin));
}

std::string trim(std::string_view utf8) {
  // Trim by code points but cut the original bytes, so untouched text keeps its exact bytes.
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  int32_t first = -1;
  int32_t last_end = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // An ill-formed sequence counts as text and is kept. For "  a b " first becomes 2 and last_end
    // 5, which cuts out the three bytes "a b".
    if (c >= 0 && u_isUWhiteSpace(c)) continue;
    if (first < 0) first = start;
    last_end = i;
  }
  if (first < 0) return std::string();
  return std::string(
      utf8.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last_end - first)));
}

}  // namespace common
