#pragma once
// SDL's virtual controllers for the controller tests, and the hand-built events they use.

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "common/testing/sdl_events.h"

namespace joystick_test {

using common::testing::axis_motion;
using common::testing::ball_motion;
using common::testing::button_down;
using common::testing::button_up;
using common::testing::hat_motion;
using common::testing::key_down;

// A controller that SDL simulates; detached again when the object goes.
class VirtualController {
 public:
  VirtualController(int axes, int buttons, int hats) {
    const int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
    if (index < 0)
      throw std::runtime_error(std::string("no virtual controller: ") + SDL_GetError());
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
    handle_ = SDL_JoystickOpen(index);
    if (handle_ == nullptr) throw std::runtime_error(SDL_GetError());
  }
  ~VirtualController() {
    SDL_JoystickClose(handle_);
    const int index = device_index();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  // Device indexes shift as controllers come and go; the instance id stays.
  int device_index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) return i;
    }
    return -1;
  }
  SDL_JoystickID instance_id() const { return instance_; }

  void set_axis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(handle_, axis, static_cast<Sint16>(value));
  }
  void set_button(int button, bool down) {
    SDL_JoystickSetVirtualButton(handle_, button, down ? 1 : 0);
  }
  void set_hat(int hat, Uint8 bits) { SDL_JoystickSetVirtualHat(handle_, hat, bits); }

 private:
  SDL_JoystickID instance_;
  SDL_Joystick* handle_;
};

}  // namespace joystick_test
