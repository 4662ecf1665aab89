#pragma once
// The translation module's table: what a caller binds by name, with its type (see
// common/module.h). Default arguments do not travel through a table: callers pass every one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "translation/online.h"

namespace translation::operations {

struct _create_fallback_client {
  static constexpr const char* name = "_create_fallback_client";
  using type = void();
};
struct translate {
  static constexpr const char* name = "translate";
  using type = std::string(std::string_view);
};
struct translate_duration_suffix {
  static constexpr const char* name = "translate_duration_suffix";
  using type = std::string(std::string_view, std::string_view);
};
struct translate_text_with_trailing_duration {
  static constexpr const char* name = "translate_text_with_trailing_duration";
  using type = std::string(std::string_view, std::string_view, std::string_view);
};
struct repair_language_text {
  static constexpr const char* name = "repair_language_text";
  using type = std::string(std::string_view);
};
struct google_translate {
  static constexpr const char* name = "google_translate";
  using type = std::optional<std::string>(const std::string&, const std::string&,
                                          const std::string&);
};
struct google_get_translation_languages {
  static constexpr const char* name = "google_get_translation_languages";
  using type = std::vector<std::string>();
};
struct set_online_translation_settings {
  static constexpr const char* name = "set_online_translation_settings";
  using type = void(const OnlineTranslationSettings&);
};
struct set_translate_api_key {
  static constexpr const char* name = "set_translate_api_key";
  using type = void(const std::string&);
};
// The marker google_translate gives when every attempt on both services failed.
struct TRANSLATE_SERVICE_ERROR {
  static constexpr const char* name = "TRANSLATE_SERVICE_ERROR";
  using type = std::string_view;
};

}  // namespace translation::operations
