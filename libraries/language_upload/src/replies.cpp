// Reading the server's replies: fields are separated by single blanks.
#include <string>
#include <unordered_set>
#include <vector>

#include "language_upload/language_upload.h"
#include "reply_fields.h"

namespace language_upload {

// Gives at least one field, even for empty text, and two blanks in a row make an empty field. "a b
// c d" with `most` 3 gives "a", "b" and "c d". The fields are views into `text`, which must
// outlive them.
std::vector<std::string_view> split_fields(std::string_view text, std::size_t most) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < most) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) break;
    fields.push_back(text.substr(0, blank));
    text.remove_prefix(blank + 1);
  }
  fields.push_back(text);
  return fields;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view space = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<std::int64_t> parse_count(std::string_view digits) {
  // 18 digits stay below the 64-bit limit of about 9.2e18, so the sum cannot overflow.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The list is the fourth field: "langupdate_status id x 3, 1,3,9" with 5 pieces gives 3 and 1, as
// the second 3 is a repeat and 9 is out of range. Entries that are not plain digits are skipped.
std::vector<std::int64_t> missing_from_status(std::string_view reply, std::int64_t total_parts) {
  const std::vector<std::string_view> fields = split_fields(reply, 4);
  std::vector<std::int64_t> missing;
  if (fields.size() < 4) return missing;
  std::string_view list = trim(fields[3]);
  if (list.empty()) return missing;
  std::unordered_set<std::int64_t> seen;
  for (const std::string_view entry : split_fields_at(list, ',')) {
    const std::optional<std::int64_t> number = parse_count(trim(entry));
    // A repeat would send the same piece again and push the progress count below 1.
    if (number && *number < total_parts && seen.insert(*number).second) missing.push_back(*number);
  }
  return missing;
}

// An acknowledgement has a step word before the id, as in "langupdate_ack part id 3"; a refusal or
// status has the id straight after its first word.
std::string message_session(std::string_view reply) {
  const std::vector<std::string_view> fields = split_fields(reply, SIZE_MAX);
  if (reply.starts_with("langupdate_ack ") && fields.size() >= 3) return std::string(fields[2]);
  if (fields.size() >= 2) return std::string(fields[1]);
  return {};
}

std::string refusal_reason(std::string_view reply) {
  // Split into three at most, so a reason of several words stays whole.
  const std::vector<std::string_view> fields = split_fields(reply, 3);
  // An empty reason is no reason: a failure must never read like the empty text of a success.
  if (fields.size() < 3 || trim(fields[2]).empty()) return std::string(REFUSED);
  return std::string(fields[2]);
}

// Keeps empty pieces: "1,,2" gives "1", "" and "2", and parse_count then rejects the empty one.
std::vector<std::string_view> split_fields_at(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

}  // namespace language_upload
