#include "common/module.h"
#include "core/exit_hooks.h"
#include "core/globals.h"
#include "input/dialog.h"
#include "input/key_echo.h"
#include "input/operations.h"
#include "input/prompt.h"

namespace {

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<input::operations::get_input>(&input::get_input),
    tarnwick::operation<input::operations::close_active_input>(&input::close_active_input),
    tarnwick::operation<input::operations::control_window_title>(&input::control_window_title),
    tarnwick::operation<input::operations::input_box_speak>(&input::input_box_speak),
    tarnwick::operation<input::operations::ensure_wx_app>(&input::ensure_wx_app),
    tarnwick::operation<input::operations::log_input_debug>(&input::log_input_debug),
};

}  // namespace

// The translation module the prompt calls is linked in, so it is loaded with this one.
TARNWICK_MODULE_ENTRY(input) {
  core::Globals& state = core::globals();
  state.binded = false;
  state.doted = false;
  // Caption threads end before the process does; a toolkit this module started is given back.
  core::register_exit_hook([] {
    input::stop_caption_thread();
    input::end_wx_app();
  });
  return tarnwick::ModuleTable{"input", operations};
}
