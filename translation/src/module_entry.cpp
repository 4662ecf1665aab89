/*
 * Publishes the translation functions to a program that loads this library as a module. A constant
 * table pairs the operations named in translation/operations.h with the addresses of their
 * implementations, plus one entry that points at a constant, and the entry point hands the table
 * out under the name "translation".
 */
#include "common/module.h"
#include "translation/duration.h"
#include "translation/online.h"
#include "translation/operations.h"
#include "translation/repair.h"
#include "translation/translate.h"

namespace {

namespace ops = translation::operations;

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<ops::_create_fallback_client>(&translation::_create_fallback_client),
    tarnwick::operation<ops::translate>(&translation::translate),
    tarnwick::operation<ops::translate_duration_suffix>(&translation::translate_duration_suffix),
    tarnwick::operation<ops::translate_text_with_trailing_duration>(
        &translation::translate_text_with_trailing_duration),
    tarnwick::operation<ops::repair_language_text>(&translation::repair_language_text),
    tarnwick::operation<ops::google_translate>(&translation::google_translate),
    tarnwick::operation<ops::google_get_translation_languages>(
        &translation::google_get_translation_languages),
    tarnwick::operation<ops::set_online_translation_settings>(
        &translation::set_online_translation_settings),
    tarnwick::operation<ops::set_translate_api_key>(&translation::set_translate_api_key),
    tarnwick::constant<ops::TRANSLATE_SERVICE_ERROR>(&translation::TRANSLATE_SERVICE_ERROR),
};

}  // namespace

TARNWICK_MODULE_ENTRY(translation) {
  // Runs before the table is returned, so this call is finished by the time a loader can bind an
  // operation.
  translation::_create_fallback_client();
  return tarnwick::ModuleTable{"translation", operations};
}
