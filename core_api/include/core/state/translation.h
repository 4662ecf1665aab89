#pragma once
// Fields of the shared game state that translation reads and writes. Translation runs on worker
// threads as well as on the main thread, so each field guards itself.

#include "common/export.h"
#include "common/shared_text.h"
#include "core/language_text.h"
#include "core/translation_cache.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct TranslationState {
  // Interface language; "en" means English and no translation; any other value is the base name
  // of the language file.
  common::SharedText lang{"en"};
  // The loaded language text, after repair.
  SharedLanguageText lngdata;
  // The cipher's key object, handed unchanged to file_decrypt and file_encrypt.
  common::SharedText langkey;
  TranslationCache transcache;
};

}  // namespace core
TARNWICK_EXPORT_END
