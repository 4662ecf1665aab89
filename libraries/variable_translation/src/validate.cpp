/*
 * Checks language text line by line and returns one message per problem, or an empty list. It
 * splits lines and compiles rules with the same functions that build the real rules, and skips
 * lines that are blank, start with '#', have another shape or hold no placeholder on the English
 * side.
 */
#include <string_view>
#include <unordered_set>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {

std::vector<std::string> validate(std::string_view data) {
  std::vector<std::string> errors;
  std::size_t line_number = 0;
  std::size_t line_start = 0;
  // `<=` lets the last line be read without a final '\n'; line_start then becomes size + 1 and
  // ends the loop.
  while (line_start <= data.size()) {
    std::size_t line_end = data.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = data.size();
    const std::string line = common::trim(data.substr(line_start, line_end - line_start));
    line_start = line_end + 1;
    // Counted before the skips, so reported numbers match the lines of the text, starting at 1.
    ++line_number;
    if (line.empty() || line.front() == '#') continue;

    const std::vector<std::string> fields = split_line(line);
    const bool rule_shape =
        fields.size() == 2 || (fields.size() == 3 && fields[2] == VARIABLE_TRANSLATION_MARKER);
    if (!rule_shape) continue;
    const std::string& english = fields[0];
    const std::string& translation = fields[1];
    const std::vector<std::string> english_numbers = placeholder_numbers(english);
    if (english_numbers.empty()) continue;
    // Holds views into english_numbers, which must outlive it.
    const std::unordered_set<std::string_view> english_has(english_numbers.begin(),
                                                           english_numbers.end());

    const std::string prefix = "line " + std::to_string(line_number) + ": ";
    for (const std::string& number : placeholder_numbers(translation)) {
      if (!english_has.contains(number)) {
        errors.push_back(prefix + "the translation uses $" + number +
                         " but the English side does not have it");
      }
    }
    if (!_compile(common::trim(english), common::trim(translation))) {
      errors.push_back(prefix + "this line needs some words of its own, not only placeholders");
    }
  }
  return errors;
}

}  // namespace variable_translation
