#pragma once
// The joystick module's failures.

#include "common/export.h"
#include "core/errors.h"

TARNWICK_EXPORT_BEGIN
namespace joystick {

// SDL refused a request of the joystick layer; the message is SDL's. It is a core::SDLError, so
// whoever handles the core's SDL failures handles the controllers' too.
class SDLError : public core::SDLError {
 public:
  using core::SDLError::SDLError;
};

}  // namespace joystick
TARNWICK_EXPORT_END
