#pragma once
// The joystick module's table: what the core binds by name, with its type (see
// common/module.h). The core builds its controller objects through these.

#include <memory>

#include "common/module.h"
#include "core/controller.h"

namespace joystick::operations {

struct joystick : tarnwick::declared_operation<"joystick", std::shared_ptr<core::Controller>(int)> {
};
struct joystick_wrapper
    : tarnwick::declared_operation<"joystick_wrapper", std::shared_ptr<core::ControllerState>()> {};

}  // namespace joystick::operations
