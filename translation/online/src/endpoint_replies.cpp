/*
 * Turns the endpoint's JSON replies into a language map or a translated text. Each reader parses
 * the whole body first and then checks the type of every level before reading it, so a reply of
 * another shape ends in OnlineServiceError instead of a JSON type error.
 */
#include <nlohmann/json.hpp>

#include "common/utf8.h"
#include "online_internal.h"

namespace translation {

namespace {

using nlohmann::json;

json parse_json(std::string_view body) {
  try {
    return json::parse(body);
  } catch (const json::exception& error) {
    throw OnlineServiceError(std::string("reply is not JSON: ") + error.what());
  }
}

// Empty, null or false: an entry field or a translation that counts as missing.
bool is_empty_value(const json& value) {
  if (value.is_null()) return true;
  if (value.is_boolean()) return !value.get<bool>();
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return value.empty();
  // Numeric zero counts as missing too, whether it is written 0 or 0.0.
  if (value.is_number()) return value == 0;
  return false;
}

}  // namespace

LanguageMap parse_supported_languages(std::string_view body) {
  const json reply = parse_json(body);
  if (!reply.is_array() || reply.empty() || !reply[0].is_array()) {
    throw OnlineServiceError("language list reply has another shape");
  }
  LanguageMap map;
  for (const json& entry : reply[0]) {
    if (!entry.is_array() || entry.size() != 2) {
      throw OnlineServiceError("language list entry is not a (code, name) pair");
    }
    const json& code = entry[0];
    const json& name = entry[1];
    // This comes before the type test, so a pair such as [null, "English"] is skipped while [5,
    // "English"] fails the whole list.
    if (is_empty_value(code) || is_empty_value(name)) continue;
    if (!code.is_string() || !name.is_string()) {
      throw OnlineServiceError("language list entry holds something other than text");
    }
    const auto& code_text = code.get_ref<const std::string&>();
    // "auto" (detect the language) is no language a caller can name.
    if (code_text == "auto") continue;
    // Lookups are exact, so callers must ask in lower case. When two entries share a name, the
    // later code wins.
    map.set(common::to_lower(name.get_ref<const std::string&>()), code_text);
  }
  return map;
}

std::string parse_translation(std::string_view body) {
  const json reply = parse_json(body);
  if (!reply.is_array() || reply.empty())
    throw OnlineServiceError("translate reply has another shape");
  const json& translation = reply[0];
  // A missing translation is an empty text, not an error, so it causes no further attempt.
  if (is_empty_value(translation)) return {};
  if (!translation.is_string()) throw OnlineServiceError("translate reply holds no text");
  return translation.get<std::string>();
}

}  // namespace translation
