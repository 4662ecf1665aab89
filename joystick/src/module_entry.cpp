#include <memory>
#include <mutex>

#include "common/module.h"
#include "joystick/joystick.h"

namespace {

// The core builds its controller objects through these.
std::shared_ptr<core::Controller> make_joystick(int joystick_index) {
  return std::make_shared<joystick::joystick>(joystick_index);
}

std::shared_ptr<core::ControllerState> make_joystick_wrapper() {
  return std::make_shared<joystick::joystick_wrapper>();
}

const tarnwick::ModuleOperation operations[] = {
    {"joystick", tarnwick::operation(&make_joystick)},
    {"joystick_wrapper", tarnwick::operation(&make_joystick_wrapper)},
};
const tarnwick::ModuleTable table{"joystick", operations, std::size(operations)};

}  // namespace

// Raises SDLError when the joystick subsystem cannot start; a later load tries again.
TARNWICK_MODULE_ENTRY(joystick) {
  static std::once_flag first_load;
  std::call_once(first_load, [] { joystick::init_joystick_subsystem(); });
  return &table;
}
