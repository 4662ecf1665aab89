#pragma once
// The line syntax of language files as the rules engine reads it: fields split at "=" (an "="
// right after a backslash belongs to the field) and placeholders "$N" and "${N}".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {

// Third field of a three-field line that holds a placeholder rule; compared exactly.
inline constexpr std::string_view VARIABLE_TRANSLATION_MARKER = "vars";

// The lines of a text, split at line feeds alone, as views of it; a text that ends in a line
// feed has an empty last line, and an empty text one empty line. Split once, they serve every
// reader of one text.
std::vector<std::string_view> split_lines(std::string_view text);

// The fields of one line. "\=" inside a field stands for "=" and never separates fields.
std::vector<std::string> split_line(std::string_view line);

// One placeholder found in a text. Offsets are byte offsets into that text.
struct PlaceholderMatch {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string number;   // the digits as written: "01" and "1" are different numbers
  bool marked = false;  // the braced form "${N}"
};

// Every placeholder of a text, left to right, never overlapping. Digits of any script count.
std::vector<PlaceholderMatch> find_placeholders(std::string_view text);
bool has_placeholder(std::string_view text);

// The numbers of all placeholders of a text, in order of appearance, repeats kept.
std::vector<std::string> placeholder_numbers(std::string_view text);

std::string placeholder_number(const PlaceholderMatch& match);
bool placeholder_is_marked(const PlaceholderMatch& match);

}  // namespace variable_translation
TARNWICK_EXPORT_END
