// The loading order of the modules: this system's modules between the game core's, as the core
// expects them. Each row binds what the core calls of the module, so a missing or mistyped name
// ends start-up before the game runs.
#include "audio_streams/operations.h"
#include "bramblet/operations.h"
#include "buffer/operations.h"
#include "core/core_modules.h"
#include "corvane/operations.h"
#include "drifton/operations.h"
#include "input/operations.h"
#include "inventory/operations.h"
#include "joystick/operations.h"
#include "source/operations.h"
#include "startup/module_list.h"
#include "translation/operations.h"

namespace startup {

namespace {

using loader::LoadedModule;

// The stand-in game core is one library that offers each core module startup names.
constexpr const char* CORE_LIBRARY = "tarnwick_core_standin";

}  // namespace

const std::vector<ModuleRow>& module_rows() {
  static const std::vector<ModuleRow> rows = {
      // A client without audio streams still plays: only its absence is forgiven.
      {"audio_streams", "",
       [](const LoadedModule& m) {
         m.bind<audio_streams::operations::AudioDevices>();
         m.bind<audio_streams::operations::Stream>();
       },
       true},
      // The core's file services come before the modules that call them as they load.
      {"file_directories", CORE_LIBRARY, nullptr},
      {"buffer", "",
       [](const LoadedModule& m) {
         m.bind<buffer::operations::lastbuffer>();
         m.bind<buffer::operations::firstbuffer>();
         m.bind<buffer::operations::create_buffer>();
         m.bind<buffer::operations::add_buffer_item>();
         m.bind<buffer::operations::bufferleft>();
         m.bind<buffer::operations::bufferright>();
         m.bind<buffer::operations::prevbufferitem>();
         m.bind<buffer::operations::nextbufferitem>();
         m.bind<buffer::operations::topbufferitem>();
         m.bind<buffer::operations::bottombufferitem>();
         m.bind<buffer::operations::copy_buffer_item>();
       }},
      {"drifton", "",
       [](const LoadedModule& m) {
         m.bind<drifton::operations::createmsound>();
         m.bind<drifton::operations::updatemsound>();
         m.bind<drifton::operations::destroymsound>();
       }},
      {"inventory", "",
       [](const LoadedModule& m) {
         m.bind<inventory::operations::cycle_inv>();
         m.bind<inventory::operations::useitem>();
         m.bind<inventory::operations::dropitem>();
         m.bind<inventory::operations::get_item_count>();
       }},
      {"source", "",
       [](const LoadedModule& m) {
         m.bind<source::operations::sourcecheckloop>();
         m.bind<source::operations::destroy_all_sources>();
       }},
      {"globals", CORE_LIBRARY, nullptr},
      {"tarnwick", CORE_LIBRARY, [](const LoadedModule& m) { m.bind<core::operations::main>(); }},
      {"translation", "",
       [](const LoadedModule& m) {
         m.bind<translation::operations::translate>();
         m.bind<translation::operations::translate_duration_suffix>();
         m.bind<translation::operations::translate_text_with_trailing_duration>();
         m.bind<translation::operations::google_translate>();
         m.bind<translation::operations::google_get_translation_languages>();
         m.bind<translation::operations::TRANSLATE_SERVICE_ERROR>();
       }},
      {"bramblet", "",
       [](const LoadedModule& m) { m.bind<bramblet::operations::make_bramblet>(); }},
      {"input", "",
       [](const LoadedModule& m) {
         m.bind<input::operations::get_input>();
         m.bind<input::operations::close_active_input>();
       }},
      {"corvane", "", [](const LoadedModule& m) { m.bind<corvane::operations::menu>(); }},
      // The prompt's toolkit, at wxWidgets' place in the order: the input module loads it when a
      // prompt first needs it.
      {"input_toolkit", "", nullptr, false, /*loaded_on_first_use=*/true},
      {"joystick", "",
       [](const LoadedModule& m) {
         m.bind<joystick::operations::joystick>();
         m.bind<joystick::operations::joystick_wrapper>();
       }},
      {"shared_sound_sync", CORE_LIBRARY,
       [](const LoadedModule& m) {
         m.bind<core::operations::has_pending_overrides>();
         m.bind<core::operations::pack_overrides_to_sounds1>();
       }},
  };
  return rows;
}

}  // namespace startup
