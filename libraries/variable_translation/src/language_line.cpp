/*
 * Reads the syntax of language lines: text is cut into lines, a line into fields at '=', and a
 * field is searched for placeholders such as $1 or ${1}. Fields come back as owned strings because
 * "\=" may have to be unescaped, while lines are views that must not outlive their text.
 * Placeholders are reported as byte ranges from left to right without overlap, so callers can
 * slice the literal text between them.
 */
#include "variable_translation/language_line.h"

#include <algorithm>

#include "common/utf8.h"

namespace variable_translation {

namespace {

constexpr std::string_view ESCAPED_EQUALS = "\\=";

// Empty fields are kept: "a=" gives "a" and "", and an empty line gives one empty field.
std::vector<std::string> split_plain(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = line.find('=', start);
    if (at == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      return fields;
    }
    fields.emplace_back(line.substr(start, at - start));
    start = at + 1;
  }
}

std::string unescape_equals(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t at = field.find(ESCAPED_EQUALS, start);
    if (at == std::string_view::npos) {
      out.append(field.substr(start));
      return out;
    }
    out.append(field.substr(start, at - start));
    out.push_back('=');
    start = at + ESCAPED_EQUALS.size();
  }
}

// End of the run of decimal digits (any script) starting at byte `i`.
std::size_t scan_digits(std::string_view text, std::size_t i) {
  while (i < text.size()) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch >= '0' && ch <= '9') {
      ++i;
      continue;
    }
    if (ch < 0x80) break;
    const common::DecodedCodePoint decoded = common::decode_code_point(text, i);
    // A malformed sequence ends the run just as a non-digit does, so a number holds whole
    // characters.
    if (!decoded.well_formed || !common::is_decimal_digit(decoded.code_point)) break;
    i = decoded.next;
  }
  return i;
}

}  // namespace

// Separators are found before unescaping, or an escaped '=' would split its field: "a\=b=c" gives
// "a=b" and "c".
std::vector<std::string> split_line(std::string_view line) {
  if (line.find(ESCAPED_EQUALS) == std::string_view::npos) return split_plain(line);

  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '=' || (i > 0 && line[i - 1] == '\\')) continue;
    fields.push_back(unescape_equals(line.substr(start, i - start)));
    start = i + 1;
  }
  fields.push_back(unescape_equals(line.substr(start)));
  return fields;
}

std::vector<PlaceholderMatch> find_placeholders(std::string_view text) {
  std::vector<PlaceholderMatch> found;
  std::size_t i = text.find('$');
  while (i != std::string_view::npos) {
    std::size_t next = i + 1;
    if (next < text.size() && text[next] == '{') {
      const std::size_t digits_end = scan_digits(text, next + 1);
      // Needs at least one digit and a closing brace. "${}" and "${1" are no placeholders and stay
      // literal text.
      if (digits_end > next + 1 && digits_end < text.size() && text[digits_end] == '}') {
        found.push_back(
            {i, digits_end + 1, std::string(text.substr(next + 1, digits_end - next - 1)), true});
        i = text.find('$', digits_end + 1);
        continue;
      }
    } else {
      const std::size_t digits_end = scan_digits(text, next);
      if (digits_end > next) {
        // The run of digits is taken whole, so "$12" is number 12, not number 1 and a "2". The
        // number keeps its bytes as written, so the same digit in two scripts gives two different
        // numbers.
        found.push_back({i, digits_end, std::string(text.substr(next, digits_end - next)), false});
        next = digits_end;
      }
    }
    // After a failed "${" the search resumes right behind the '$', so the "$1" inside "${$1}" is
    // still found.
    i = text.find('$', next);
  }
  return found;
}

// Text that ends in '\n' yields a final empty line, and a '\r' stays at the end of its line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool has_placeholder(std::string_view text) {
  // Cheap rejection first: most language lines hold no dollar sign at all.
  return text.find('$') != std::string_view::npos && !find_placeholders(text).empty();
}

// Numbers come in text order with repeats kept: "$2 $1 $2" gives 2, 1, 2.
std::vector<std::string> placeholder_numbers(std::string_view text) {
  std::vector<std::string> numbers;
  for (PlaceholderMatch& match : find_placeholders(text))
    numbers.push_back(std::move(match.number));
  return numbers;
}

std::string placeholder_number(const PlaceholderMatch& match) { return match.number; }

bool placeholder_is_marked(const PlaceholderMatch& match) { return match.marked; }

}  // namespace variable_translation
