#include "buffer/archive_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/json_nesting.h"
#include "common/spike_log.h"
#include "common/utf8.h"

namespace buffer {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

constexpr std::uint64_t NOT_DIGITS = ~std::uint64_t{0};

// Eight ASCII digits at `p` as a number, the first the most significant, with a few word-wide
// steps instead of eight; NOT_DIGITS when a byte is no digit. Reading the index of a large
// archive is mostly this.
std::uint64_t eight_digits(const char* p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(p[i]);
  }
  // Each byte 0x30..0x39: its high half is 3, and adding 6 keeps it 3.
  constexpr std::uint64_t HIGH_HALVES = 0xF0F0F0F0F0F0F0F0;
  if (((word & HIGH_HALVES) | (((word + 0x0606060606060606) & HIGH_HALVES) >> 4)) !=
      0x3333333333333333) {
    return NOT_DIGITS;
  }
  // Pairs of digits, then fours, then the eight.
  word = ((word & 0x0F0F0F0F0F0F0F0F) * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FF) * (100 * 65536 + 1)) >> 16;
  return ((word & 0x0000FFFF0000FFFF) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// The form every writer gives, four zeros, sixteen digits and a line feed, read fast; -1 for
// any other form.
std::int64_t written_entry_offset(const char* entry) {
  if (entry[20] != '\n' || std::memcmp(entry, "0000", 4) != 0) return -1;
  const std::uint64_t high = eight_digits(entry + 4);
  const std::uint64_t low = eight_digits(entry + 12);
  if (high == NOT_DIGITS || low == NOT_DIGITS) return -1;
  return static_cast<std::int64_t>(high * 100'000'000 + low);
}

void append_json_string(std::string& out, std::string_view text) {
  std::string repaired;
  if (!common::is_valid_utf8(text)) {
    repaired = common::to_utf8(common::to_code_points(text));
    text = repaired;
  }
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += "\\u00";
        out += HEX_DIGITS[c >> 4];
        out += HEX_DIGITS[c & 0xf];
    }
  }
  out.append(text, plain_from, text.size() - plain_from);
  out += '"';
}

// Drops every malformed UTF-8 sequence.
std::string drop_invalid_utf8(std::string_view bytes) {
  if (common::is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > bytes.size() ||
        !common::is_valid_utf8(bytes.substr(i, length))) {
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

// The Unicode trim is the slow part of reading a page; a line that begins and ends with a
// visible ASCII character (every line the buffers write) has nothing to trim.
bool may_have_space_at_an_end(std::string_view line) {
  const auto maybe_space = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte >= 0x7F;
  };
  return maybe_space(line.front()) || maybe_space(line.back());
}

// The contents of a JSON string at the front of `rest` (just behind its opening quote) when it
// holds no escape and no control character, and `rest` moves past the closing quote; nothing
// otherwise.
std::optional<std::string_view> plain_string(std::string_view& rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    if (c == '"') {
      const std::string_view text = rest.substr(0, i);
      rest.remove_prefix(i + 1);
      return text;
    }
    if (c == '\\' || c < 0x20) return std::nullopt;
  }
  return std::nullopt;
}

bool take(std::string_view& rest, std::string_view expected) {
  if (!rest.starts_with(expected)) return false;
  rest.remove_prefix(expected.size());
  return true;
}

// A number as the archive writes it: digits, a point and digits, without a needless leading
// zero; nothing for any other form.
std::optional<double> plain_decimal(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  const std::size_t point = digits.find('.');
  if (point == 0 || point == std::string_view::npos || point + 1 == digits.size()) {
    return std::nullopt;
  }
  if (digits[0] == '0' && point > 1) return std::nullopt;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != point && (digits[i] < '0' || digits[i] > '9')) return std::nullopt;
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// A record line exactly as _archive_buffer_item writes it, read without the general parser;
// nothing for any other line, which the general parser then reads.
std::optional<archive_record> written_record(std::string_view line) {
  std::string_view rest = line;
  if (!take(rest, "{\"id\": \"")) return std::nullopt;
  const auto id = plain_string(rest);
  if (!id || !take(rest, ", \"text\": \"")) return std::nullopt;
  const auto text = plain_string(rest);
  if (!text || !take(rest, ", \"created_at\": ") || !rest.ends_with('}')) return std::nullopt;
  const auto created_at = plain_decimal(rest.substr(0, rest.size() - 1));
  if (!created_at) return std::nullopt;
  archive_record record = archive_record::object();
  record.emplace("id", std::string(*id));
  record.emplace("text", std::string(*text));
  record.emplace("created_at", *created_at);
  return record;
}

}  // namespace

archive_record parse_json_line(std::string_view line) {
  // The parser and the value it builds recurse once per level.
  if (common::json_nests_deeper_than(line, MAX_RECORD_NESTING))
    return archive_record(archive_record::value_t::discarded);
  return archive_record::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
}

std::optional<archive_record> parse_record_line(std::string_view line) {
  archive_record value = parse_json_line(line);
  if (!value.is_object()) return std::nullopt;
  return value;
}

std::string archive_number_text(double value) { return common::shortest_decimal(value); }

void append_json(std::string& out, const archive_record& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ", ";
        first = false;
        append_json_string(out, key);
        out += ": ";
        append_json(out, member);
      }
      out += '}';
      break;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ", ";
        first = false;
        append_json(out, element);
      }
      out += ']';
      break;
    }
    case nlohmann::json::value_t::string:
      append_json_string(out, value.get_ref<const std::string&>());
      break;
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case nlohmann::json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case nlohmann::json::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      break;
    case nlohmann::json::value_t::number_float: {
      const double number = value.get<double>();
      out += std::isfinite(number) ? archive_number_text(number) : "null";
      break;
    }
    default:
      out += "null";
  }
}

std::string to_json_text(const archive_record& value) {
  std::string out;
  append_json(out, value);
  return out;
}

std::string archive_record_line(std::string_view id, std::string_view text, double created_at) {
  std::string line;
  line.reserve(text.size() + id.size() + 64);
  line += "{\"id\": ";
  append_json_string(line, id);
  line += ", \"text\": ";
  append_json_string(line, text);
  line += ", \"created_at\": ";
  line += std::isfinite(created_at) ? archive_number_text(created_at) : "null";
  line += '}';
  return line;
}

void append_index_entry(std::string& out, std::uint64_t offset) {
  // Two digits at a time: an index rebuild writes one entry per record.
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[21];
  for (int i = 18; i >= 0; i -= 2) {
    const std::size_t pair = static_cast<std::size_t>(offset % 100) * 2;
    digits[i] = pairs[pair];
    digits[i + 1] = pairs[pair + 1];
    offset /= 100;
  }
  digits[20] = '\n';
  out.append(digits, sizeof(digits));
}

std::string index_entry(std::uint64_t offset) {
  std::string out;
  append_index_entry(out, offset);
  return out;
}

namespace {

// Any entry, the writers' form included: surrounding white space removed, a decimal number that
// fits in 63 bits; -1 for anything else. Kept out of the loop over a block of entries, which
// meets it only for entries in other forms.
[[gnu::noinline]] std::int64_t entry_offset(std::string_view entry) {
  auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!entry.empty() && is_space(entry.front())) entry.remove_prefix(1);
  while (!entry.empty() && is_space(entry.back())) entry.remove_suffix(1);
  if (entry.empty()) return -1;
  // Up to 18 digits cannot overflow: an entry zero-padded otherwise reads without a check a digit.
  std::string_view digits = entry;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() <= 18) {
    std::int64_t value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  }
  std::int64_t value = 0;
  for (const char c : entry) {
    if (c < '0' || c > '9') return -1;
    const int digit = c - '0';
    if (value > (INT64_MAX - digit) / 10) return -1;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

void index_entry_offsets(std::string_view entries, std::vector<std::int64_t>& offsets) {
  offsets.resize(entries.size() / 21);
  const char* entry = entries.data();
  for (std::int64_t& offset : offsets) {
    offset = written_entry_offset(entry);
    if (offset < 0) offset = entry_offset(std::string_view(entry, 21));
    entry += 21;
  }
}

std::optional<std::int64_t> parse_index_entry(std::string_view entry) {
  const std::int64_t offset = entry_offset(entry);
  if (offset < 0) return std::nullopt;
  return offset;
}

std::vector<archive_record> parse_record_lines(std::string_view bytes) {
  const std::string text = drop_invalid_utf8(bytes);
  std::vector<archive_record> records;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string_view piece(text.data() + begin, end - begin);
    begin = end + 1;
    if (piece.empty()) continue;
    std::string trimmed;
    std::string_view line = piece;
    if (may_have_space_at_an_end(piece)) {
      trimmed = common::trim(piece);
      line = trimmed;
    }
    if (line.empty()) continue;
    if (std::optional<archive_record> written = written_record(line)) {
      records.push_back(std::move(*written));
      continue;
    }
    // A line that is not a JSON object was never written by the buffers: it counts as broken.
    if (std::optional<archive_record> value = parse_record_line(line)) {
      records.push_back(std::move(*value));
    }
  }
  return records;
}

std::optional<std::string> stored_record_id(const archive_record& record) {
  const auto id = record.find("id");
  if (id == record.end() || id->is_null()) return std::nullopt;
  if (id->is_string()) {
    const std::string& text = id->get_ref<const std::string&>();
    if (text.empty()) return std::nullopt;
    return text;
  }
  if ((id->is_boolean() && !id->get<bool>()) || (id->is_number() && id->get<double>() == 0)) {
    return std::nullopt;
  }
  return id->dump();
}

std::optional<std::string_view> written_record_id(std::string_view line) {
  constexpr std::string_view prefix = "{\"id\": \"";
  if (!line.starts_with(prefix)) return std::nullopt;
  const std::size_t end = line.find('"', prefix.size());
  if (end == std::string_view::npos || line.substr(0, end).find('\\', prefix.size()) < end) {
    return std::nullopt;
  }
  return line.substr(prefix.size(), end - prefix.size());
}

std::optional<std::string> record_line_id(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view line = bytes.substr(first);
  // An empty id is none: the parse below says so.
  if (const std::optional<std::string_view> id = written_record_id(line); id && !id->empty()) {
    return std::string(*id);
  }
  for (const archive_record& record : parse_record_lines(line)) return stored_record_id(record);
  return std::nullopt;
}

}  // namespace buffer
