/*
 * Translates texts that end in a duration piece by piece, so that each quantity, the suffix and
 * any leading text go through translate() separately. The text is cut at an anchor, its remainder
 * loses the suffix and is split at commas, and the translated pieces are joined again in their old
 * order. A text without the expected shape is translated whole.
 */
#include "translation/duration.h"

#include <string>
#include <vector>

#include "common/utf8.h"
#include "translation/translate.h"

namespace translation {
namespace {

// The Arabic letter waw: "and" before the last duration, whatever the language.
constexpr std::string_view WAW = "\xD9\x88";

// The size test comes first because the subtraction would wrap around for a suffix longer than the
// text.
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "and " in any letter case. Only ASCII letters lower-case to "a", "n" and "d", so comparing
// bytes gives the same answer as lower-casing the whole part.
bool begins_with_and(std::string_view part) {
  if (part.size() < 4) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(part[0]) == 'a' && lower(part[1]) == 'n' && lower(part[2]) == 'd' && part[3] == ' ';
}

// Gives one part more than there are separators, so an empty text yields one empty part. The
// separator must not be empty, or the search would never advance; the parts are views into the
// text.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(separator, start);
    if (found == std::string_view::npos) break;
    parts.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

// With the suffix " ago", "2 hours, and 5 minutes ago" becomes the translations of "2 hours" and
// "5 minutes", joined by a comma and a waw directly before the second, then a space and the
// translation of "ago".
std::string translate_duration_suffix(std::string_view text, std::string_view suffix) {
  if (!ends_with(text, suffix)) return translate(text);
  const std::string_view quantities = text.substr(0, text.size() - suffix.size());

  std::string result;
  bool first = true;
  for (std::string_view raw_part : split_at(quantities, ", ")) {
    const std::string part = common::trim(raw_part);
    if (!first) result += ", ";
    first = false;
    if (begins_with_and(part)) {
      result += WAW;
      result += translate(common::trim(std::string_view(part).substr(4)));
    } else {
      result += translate(part);
    }
  }
  result += ' ';
  result += translate(common::trim(suffix));
  return result;
}

std::string translate_text_with_trailing_duration(std::string_view text, std::string_view anchor,
                                                  std::string_view suffix) {
  const std::size_t position = text.find(anchor);
  if (position == std::string_view::npos || !ends_with(text, suffix)) return translate(text);
  const std::string_view prefix = text.substr(0, position + anchor.size());
  // Owned here, since the next call takes a view of it. Trimming can remove the space a suffix
  // starts with: if only "ago" is left, " ago" no longer matches and the remainder is translated
  // whole.
  const std::string duration = common::trim(text.substr(position + anchor.size()));
  std::string result = translate(prefix);
  result += ' ';
  result += translate_duration_suffix(duration, suffix);
  return result;
}

}  // namespace translation
