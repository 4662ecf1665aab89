#include "inventory/saved_order.h"

#include <exception>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_set>

#include "common/utf8.h"
#include "state.h"

namespace inventory {
namespace detail {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_unicode_escape(std::string& out, unsigned unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += HEX_DIGITS[(unit >> shift) & 0xF];
}

void append_escaped(std::string& out, char32_t c) {
  switch (c) {
    case U'"': out += "\\\""; return;
    case U'\\': out += "\\\\"; return;
    case U'\b': out += "\\b"; return;
    case U'\f': out += "\\f"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    default: break;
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

bool is_ascii(std::string_view text) {
  for (unsigned char byte : text) {
    if (byte >= 0x80) return false;
  }
  return true;
}

}  // namespace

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

std::vector<std::string> merge_orders(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second) {
  std::vector<std::string> merged;
  merged.reserve(first.size() + second.size());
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

std::string _inventory_order_pref_key() {
  const core::InventoryState& s = detail::state();
  const std::string player = detail::normalise_key_part(s.name);
  const std::string server = detail::normalise_key_part(s.netaddress);
  return "inventory_order::" + server + "::" + player;
}

std::vector<std::string> _load_saved_inventory_order() {
  try {
    std::shared_ptr<core::SettingsStore> sd = detail::state().sd;
    if (!sd) return {};
    const std::string key = _inventory_order_pref_key();
    if (!sd->exists(key)) return {};
    const nlohmann::json parsed = nlohmann::json::parse(sd->read(key));
    if (!parsed.is_array()) return {};
    std::vector<std::string> names;
    names.reserve(parsed.size());
    for (const nlohmann::json& element : parsed) {
      names.push_back(element.is_string() ? element.get<std::string>() : element.dump());
    }
    return names;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // A missing, failing or garbled store only costs the player's order.
    return {};
  }
}

void save_inventory_order() {
  try {
    std::shared_ptr<core::SettingsStore> sd = detail::state().sd;
    if (!sd) return;
    const core::ItemMap& inv = detail::state().inv;
    if (inv.empty()) return;
    const std::vector<std::string> merged =
        detail::merge_orders(inv.names(), _load_saved_inventory_order());
    sd->add(_inventory_order_pref_key(), detail::saved_order_json(merged));
    sd->save();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // Saving the order is a convenience; the move it follows has already happened.
  }
}

}  // namespace inventory
