#pragma once
// The translation module's table: what a caller binds by name, with its type (see
// common/module.h). Default arguments do not travel through a table: callers pass every one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/module.h"
#include "translation/online.h"

namespace translation::operations {

struct _create_fallback_client : tarnwick::declared_operation<"_create_fallback_client", void()> {};
struct translate : tarnwick::declared_operation<"translate", std::string(std::string_view)> {};
struct translate_duration_suffix
    : tarnwick::declared_operation<"translate_duration_suffix",
                                   std::string(std::string_view, std::string_view)> {};
struct translate_text_with_trailing_duration
    : tarnwick::declared_operation<"translate_text_with_trailing_duration",
                                   std::string(std::string_view, std::string_view,
                                               std::string_view)> {};
struct repair_language_text
    : tarnwick::declared_operation<"repair_language_text", std::string(std::string_view)> {};
struct google_translate
    : tarnwick::declared_operation<"google_translate", std::optional<std::string>(
                                                           const std::string&, const std::string&,
                                                           const std::string&)> {};
struct google_get_translation_languages
    : tarnwick::declared_operation<"google_get_translation_languages", std::vector<std::string>()> {
};
struct set_online_translation_settings
    : tarnwick::declared_operation<"set_online_translation_settings",
                                   void(const OnlineTranslationSettings&)> {};
struct set_translate_api_key
    : tarnwick::declared_operation<"set_translate_api_key", void(const std::string&)> {};
// The marker google_translate gives when every attempt on both services failed.
struct TRANSLATE_SERVICE_ERROR
    : tarnwick::declared_operation<"TRANSLATE_SERVICE_ERROR", std::string_view> {};

}  // namespace translation::operations
