#pragma once
// The joystick module's table: what the core binds by name, with its type (see
// common/module.h). The core builds its controller objects through these.

#include <memory>

#include "core/controller.h"

namespace joystick::operations {

struct joystick {
  static constexpr const char* name = "joystick";
  using type = std::shared_ptr<core::Controller>(int);
};
struct joystick_wrapper {
  static constexpr const char* name = "joystick_wrapper";
  using type = std::shared_ptr<core::ControllerState>();
};

}  // namespace joystick::operations
