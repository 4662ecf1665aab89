/*
 * Keeps the player's item order in the settings store as a JSON array of names, under a key made
 * from server and player. Saving merges the names now in `inv` with the order stored before,
 * writes the result as ASCII text and saves the store. Loading first tries a strict reader for
 * flat arrays of strings and hands whatever it declines to the JSON library. Both directions
 * absorb exceptions, so a failing store leaves the caller with an empty order or an unsaved one,
 * not an error.
 */
#include "inventory/saved_order.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_set>

#include "common/absorb.h"
#include "common/json_nesting.h"
#include "common/utf8.h"
#include "state.h"

namespace inventory {
namespace detail {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// Arrays and objects nested deeper than this are no saved order: the module writes a flat list,
// and writing deep elements back as text would recurse once per level.
constexpr int MAX_NESTING_DEPTH = 64;

void append_unicode_escape(std::string& out, unsigned unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += HEX_DIGITS[(unit >> shift) & 0xF];
}

void append_escaped(std::string& out, char32_t c) {
  switch (c) {
    case U'"':
      out += "\\\"";
      return;
    case U'\\':
      out += "\\\\";
      return;
    case U'\b':
      out += "\\b";
      return;
    case U'\f':
      out += "\\f";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) {
    append_unicode_escape(out, c);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c <= 0xFFFF) {
    append_unicode_escape(out, c);
  } else {
    const char32_t offset = c - 0x10000;
    append_unicode_escape(out, 0xD800 + (offset >> 10));
    append_unicode_escape(out, 0xDC00 + (offset & 0x3FF));
  }
}

// The general road: any array, its elements that are not strings in their JSON text.
std::vector<std::string> names_of_any_array(const std::string& text) {
  // The depth is checked on the raw text, before any parsing or dumping can work through the
  // nested levels.
  if (common::json_nests_deeper_than(text, MAX_NESTING_DEPTH)) return {};
  // Text that is not JSON throws here; _load_saved_inventory_order absorbs that and gives an empty
  // order.
  const nlohmann::json parsed = nlohmann::json::parse(text);
  if (!parsed.is_array()) return {};
  std::vector<std::string> names;
  names.reserve(parsed.size());
  for (const nlohmann::json& element : parsed) {
    // A number 5 in the array becomes the name "5".
    names.push_back(element.is_string() ? element.get<std::string>() : element.dump());
  }
  return names;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at text[at]; -1 when they are not.
long read_hex_unit(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return -1;
  long unit = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const int digit = hex_value(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_ascii(std::string_view text) {
  for (unsigned char byte : text) {
    if (byte >= 0x80) return false;
  }
  return true;
}

}  // namespace

// An empty optional means "not for this reader" rather than "invalid": ["a", 1] is declined here,
// and the general road reads it as the names a and 1. An empty array is accepted and gives an
// empty list.
std::optional<std::vector<std::string>> read_plain_string_array(std::string_view text) {
  std::size_t i = 0;
  auto skip_space = [&] {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
      ++i;
    }
  };
  auto at_end = [&] {
    skip_space();
    return i == text.size();
  };
  std::vector<std::string> names;
  // Every element but the last ends at a comma; a close upper bound saves regrowing.
  names.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  skip_space();
  if (i == text.size() || text[i] != '[') return std::nullopt;
  ++i;
  skip_space();
  if (i < text.size() && text[i] == ']') {
    ++i;
    if (!at_end()) return std::nullopt;
    return names;
  }
  // Each round starts with `i` where an element's opening quote must be, so a trailing comma, as
  // in ["a",], is declined.
  while (true) {
    if (i == text.size() || text[i] != '"') return std::nullopt;
    ++i;
    std::string name;
    while (true) {
      if (i == text.size()) return std::nullopt;
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '"') {
        ++i;
        break;
      }
      // Raw bytes outside printable ASCII need UTF-8 checks: the general road has them.
      if (c < 0x20 || c >= 0x80) return std::nullopt;
      if (c != '\\') {
        // A run of plain characters goes over in one piece.
        std::size_t end = i + 1;
        while (end < text.size()) {
          const auto next = static_cast<unsigned char>(text[end]);
          if (next == '"' || next == '\\' || next < 0x20 || next >= 0x80) break;
          ++end;
        }
        name.append(text, i, end - i);
        i = end;
        continue;
      }
      if (++i == text.size()) return std::nullopt;
      switch (text[i]) {
        case '"':
          name += '"';
          break;
        case '\\':
          name += '\\';
          break;
        case '/':
          name += '/';
          break;
        case 'b':
          name += '\b';
          break;
        case 'f':
          name += '\f';
          break;
        case 'n':
          name += '\n';
          break;
        case 'r':
          name += '\r';
          break;
        case 't':
          name += '\t';
          break;
        case 'u': {
          long unit = read_hex_unit(text, i + 1);
          if (unit < 0) return std::nullopt;
          // `i` stood on the u and now stands on the last hex digit; the increment after the
          // switch steps past it.
          i += 4;
          // A low surrogate with no high one before it is no character, so the text is declined.
          if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 2 >= text.size() || text[i + 1] != '\\' || text[i + 2] != 'u') {
              return std::nullopt;
            }
            const long low = read_hex_unit(text, i + 3);
            // Malformed digits give -1, which this range test rejects as well.
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Reverses the split made when writing: d83d and de00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The six characters of the second escape are then skipped.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
          name += common::to_utf8(static_cast<char32_t>(unit));
          break;
        }
        default:
          return std::nullopt;
      }
      ++i;
    }
    names.push_back(std::move(name));
    skip_space();
    if (i < text.size() && text[i] == ',') {
      ++i;
      skip_space();
      continue;
    }
    if (i < text.size() && text[i] == ']') {
      ++i;
      if (!at_end()) return std::nullopt;
      return names;
    }
    return std::nullopt;
  }
}

std::vector<std::string> read_saved_order_text(const std::string& text) {
  // The module writes plain ASCII arrays of strings: those are read directly.
  if (std::optional<std::vector<std::string>> names = read_plain_string_array(text)) {
    return std::move(*names);
  }
  return names_of_any_array(text);
}

// Names differing only in letter case or surrounding blanks share a key part, and a blank one
// shares the part of a name spelled "default".
std::string normalise_key_part(std::string_view value) {
  std::string part = common::to_lower(common::trim(value));
  if (part.empty()) return "default";
  return part;
}

std::string saved_order_json(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    // In ASCII text each byte is its own code point, so no decoding is needed.
    if (is_ascii(names[i])) {
      for (char byte : names[i]) append_escaped(out, static_cast<unsigned char>(byte));
    } else {
      for (char32_t c : common::to_code_points(names[i])) append_escaped(out, c);
    }
    out += '"';
  }
  out += ']';
  return out;
}

// Keeps the first occurrence of each name, so `first` decides the order: b, a merged with a, c
// gives b, a, c. Repeats within one list are dropped too.
std::vector<std::string> merge_orders(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second) {
  std::vector<std::string> merged;
  merged.reserve(first.size() + second.size());
  // The views point into the two argument lists, which stay unchanged throughout the call.
  std::unordered_set<std::string_view> seen;
  seen.reserve(first.size() + second.size());
  for (const auto* list : {&first, &second}) {
    for (const std::string& name : *list) {
      if (seen.insert(name).second) merged.push_back(name);
    }
  }
  return merged;
}

}  // namespace detail

// The server comes before the player: the name "Bob" with an empty address gives
// inventory_order::default::bob. Orders already stored are found only while this format stays the
// same.
std::string _inventory_order_pref_key() {
  const core::InventoryState& s = detail::state();
  const std::string player = detail::normalise_key_part(s.name);
  const std::string server = detail::normalise_key_part(s.netaddress);
  return "inventory_order::" + server + "::" + player;
}

std::vector<std::string> _load_saved_inventory_order() {
  // A missing, failing or garbled store only costs the player's order.
  return common::absorb<std::exception>(
      []() -> std::vector<std::string> {
        std::shared_ptr<core::SettingsStore> sd = detail::state().sd;
        if (!sd) return {};
        const std::string key = _inventory_order_pref_key();
        if (!sd->exists(key)) return {};
        return detail::read_saved_order_text(sd->read(key));
      },
      [] { return std::vector<std::string>(); });
}

void save_inventory_order() {
  // Saving the order is a convenience; the move it follows has already happened.
  common::absorb<std::exception>([] {
    std::shared_ptr<core::SettingsStore> sd = detail::state().sd;
    if (!sd) return;
    const core::ItemMap& inv = detail::state().inv;
    // An empty inventory leaves the stored order as it was.
    if (inv.empty()) return;
    // Held names come first in display order, followed by stored names no longer held, so an item
    // that is used up keeps a place for when it returns. If the stored order cannot be read, the
    // held names alone replace it.
    const std::vector<std::string> merged =
        detail::merge_orders(inv.names(), _load_saved_inventory_order());
    sd->add(_inventory_order_pref_key(), detail::saved_order_json(merged));
    sd->save();
  });
}

}  // namespace inventory
