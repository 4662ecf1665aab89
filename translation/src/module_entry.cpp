#include <mutex>

#include "common/module.h"
#include "translation/duration.h"
#include "translation/online.h"
#include "translation/repair.h"
#include "translation/translate.h"

namespace {

// Bound by name with their C++ types (default arguments do not travel through a table). The
// marker TRANSLATE_SERVICE_ERROR is a constant of translation/online.h, not an operation.
const tarnwick::ModuleOperation operations[] = {
    {"_create_fallback_client", tarnwick::operation(&translation::_create_fallback_client)},
    {"translate", tarnwick::operation(&translation::translate)},
    {"translate_duration_suffix", tarnwick::operation(&translation::translate_duration_suffix)},
    {"translate_text_with_trailing_duration",
     tarnwick::operation(&translation::translate_text_with_trailing_duration)},
    {"repair_language_text", tarnwick::operation(&translation::repair_language_text)},
    {"google_translate", tarnwick::operation(&translation::google_translate)},
    {"google_get_translation_languages",
     tarnwick::operation(&translation::google_get_translation_languages)},
    {"set_online_translation_settings",
     tarnwick::operation(&translation::set_online_translation_settings)},
    {"set_translate_api_key", tarnwick::operation(&translation::set_translate_api_key)},
};
const tarnwick::ModuleTable table{"translation", operations, std::size(operations)};

}  // namespace

TARNWICK_MODULE_ENTRY(translation) {
  static std::once_flag first_load;
  std::call_once(first_load, [] { translation::_create_fallback_client(); });
  return &table;
}
