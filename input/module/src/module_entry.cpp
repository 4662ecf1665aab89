// The input module, as start-up loads it. The prompt needs the toolkit (wxWidgets on GTK), whose
// libraries take longer to load than the rest of start-up together, so the prompt lives in a
// library of its own beside this one, input_toolkit, which this module loads on the first call
// that needs it. The game can have that happen while it idles (ensure_wx_app), so that the
// first prompt does not wait for it.
#include <atomic>
#include <string>

#include "common/library_location.h"
#include "common/module.h"
#include "core/exit_hooks.h"
#include "core/globals.h"
#include "input/operations.h"
#include "loader/module_loader.h"
#include "toolkit_operations.h"

namespace {

std::atomic<bool> toolkit_loaded{false};

const loader::LoadedModule& toolkit();

// Kept for the life of the process: the exit hook still binds from it after static destruction
// has begun.
const loader::LoadedModule& load_toolkit() {
  const auto folder = common::folder_of_library_containing(&toolkit);
  return *new loader::LoadedModule(
      loader::load_module(loader::module_library_path(folder, "input_toolkit"), "input_toolkit"));
}

// Loaded once for the process; a failed load is tried again at the next call.
const loader::LoadedModule& toolkit() {
  static const loader::LoadedModule& loaded = load_toolkit();
  toolkit_loaded = true;
  return loaded;
}

std::string get_input(const std::string& title, const std::string& default_text, bool timerr,
                      bool iconify) {
  return toolkit().bind<input::operations::get_input>()(title, default_text, timerr, iconify);
}

// No prompt can be open before the toolkit is loaded: nothing to close then.
void close_active_input() {
  if (toolkit_loaded) toolkit().bind<input::operations::close_active_input>()();
}

void control_window_title() { toolkit().bind<input::operations::control_window_title>()(); }

std::string input_box_speak(const std::string& character) {
  return toolkit().bind<input::operations::input_box_speak>()(character);
}

wxApp* ensure_wx_app() { return toolkit().bind<input::operations::ensure_wx_app>()(); }

void log_input_debug(const std::string& /*message*/) {}

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<input::operations::get_input>(&get_input),
    tarnwick::operation<input::operations::close_active_input>(&close_active_input),
    tarnwick::operation<input::operations::control_window_title>(&control_window_title),
    tarnwick::operation<input::operations::input_box_speak>(&input_box_speak),
    tarnwick::operation<input::operations::ensure_wx_app>(&ensure_wx_app),
    tarnwick::operation<input::operations::log_input_debug>(&log_input_debug),
};

}  // namespace

TARNWICK_MODULE_ENTRY(input) {
  core::Globals& state = core::globals();
  state.binded = false;
  state.doted = false;
  // Registered now, in start-up's order of hooks, whether or not a prompt ever opens: caption
  // threads end before the process does, and a toolkit the prompt started is given back.
  core::register_exit_hook([] {
    if (toolkit_loaded) toolkit().bind<input::toolkit_operations::end_toolkit>()();
  });
  return tarnwick::ModuleTable{"input", operations};
}
