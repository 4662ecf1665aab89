// The prompt's library: everything that needs the toolkit, loaded by the input module on the
// first call that needs it (see input/module/src/module_entry.cpp).
#include <cstdlib>
#include <stdexcept>

#include "common/module.h"
#include "input/dialog.h"
#include "input/operations.h"
#include "input/prompt.h"
#include "key_echo.h"
#include "toolkit_operations.h"

namespace {

void end_toolkit() {
  input::stop_caption_thread();
  input::end_wx_app();
}

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<input::operations::get_input>(&input::get_input),
    tarnwick::operation<input::operations::close_active_input>(&input::close_active_input),
    tarnwick::operation<input::operations::control_window_title>(&input::control_window_title),
    tarnwick::operation<input::operations::input_box_speak>(&input::input_box_speak),
    tarnwick::operation<input::operations::ensure_wx_app>(&input::ensure_wx_app),
    tarnwick::operation<input::toolkit_operations::end_toolkit>(&end_toolkit),
};

}  // namespace

// This library, and the toolkit's with it, loads long after start-up set up the exit hooks, and
// the static objects of a library loaded later are destroyed earlier: the toolkit's own (its
// list of top-level windows among them) would be gone before the module's exit hook gave the
// toolkit back. A handler registered now, once they exist, runs before they are destroyed; the
// module's hook then finds the toolkit ended.
TARNWICK_MODULE_ENTRY(input_toolkit) {
  if (std::atexit(end_toolkit) != 0) throw std::runtime_error("cannot register the toolkit's end");
  return tarnwick::ModuleTable{"input_toolkit", operations};
}
