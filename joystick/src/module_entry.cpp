#include <memory>

#include "common/module.h"
#include "joystick.h"
#include "joystick/operations.h"

namespace {

std::shared_ptr<core::Controller> make_joystick(int joystick_index) {
  return std::make_shared<joystick::joystick>(joystick_index);
}

std::shared_ptr<core::ControllerState> make_joystick_wrapper() {
  return std::make_shared<joystick::joystick_wrapper>();
}

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<joystick::operations::joystick>(&make_joystick),
    tarnwick::operation<joystick::operations::joystick_wrapper>(&make_joystick_wrapper),
};

}  // namespace

// Raises SDLError when the joystick subsystem cannot start; the load fails and a later load
// tries again.
TARNWICK_MODULE_ENTRY(joystick) {
  joystick::init_joystick_subsystem();
  return tarnwick::ModuleTable{"joystick", operations};
}
