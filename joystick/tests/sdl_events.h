/*
 * Gives tests two ways to produce controller input. The builder functions return a zeroed
 * SDL_Event with the few fields they set, for passing straight to update; they put nothing in
 * SDL's queue. VirtualController attaches a simulated device whose setters change its state inside
 * SDL, for tests that go through SDL itself. It needs the joystick subsystem running.
 */
#pragma once
// Hand-built SDL events and SDL virtual controllers for the controller tests.

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace joystick_test {

// The number is narrowed to Uint8, so 256 would become button 0. The instance id stays 0, as in
// the other joystick builders.
inline SDL_Event button_down(int button) {
  SDL_Event event{};
  event.type = SDL_JOYBUTTONDOWN;
  event.jbutton.button = static_cast<Uint8>(button);
  event.jbutton.state = SDL_PRESSED;
  return event;
}

inline SDL_Event button_up(int button) {
  SDL_Event event{};
  event.type = SDL_JOYBUTTONUP;
  event.jbutton.button = static_cast<Uint8>(button);
  event.jbutton.state = SDL_RELEASED;
  return event;
}

// Values outside -32768 to 32767 wrap in the cast: 32768 would arrive as -32768.
inline SDL_Event axis_motion(int axis, int value) {
  SDL_Event event{};
  event.type = SDL_JOYAXISMOTION;
  event.jaxis.axis = static_cast<Uint8>(axis);
  event.jaxis.value = static_cast<Sint16>(value);
  return event;
}

inline SDL_Event hat_motion(int hat, Uint8 bits) {
  SDL_Event event{};
  event.type = SDL_JOYHATMOTION;
  event.jhat.hat = static_cast<Uint8>(hat);
  event.jhat.value = bits;
  return event;
}

// dx and dy are relative movement, not a position.
inline SDL_Event ball_motion(int ball, int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_JOYBALLMOTION;
  event.jball.ball = static_cast<Uint8>(ball);
  event.jball.xrel = static_cast<Sint16>(dx);
  event.jball.yrel = static_cast<Sint16>(dy);
  return event;
}

inline SDL_Event key_down(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  return event;
}

// A controller that SDL simulates; detached again when the object goes.
class VirtualController {
 public:
  VirtualController(int axes, int buttons, int hats) {
    const int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
    if (index < 0)
      throw std::runtime_error(std::string("no virtual controller: ") + SDL_GetError());
    // Taken right after attaching, while the index is still known to belong to this device.
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
    // The setters need an open handle. SDL counts opens of one device, so a joystick closing its
    // own leaves this one usable.
    handle_ = SDL_JoystickOpen(index);
    if (handle_ == nullptr) throw std::runtime_error(SDL_GetError());
  }
  ~VirtualController() {
    SDL_JoystickClose(handle_);
    // Looked up again because detaching takes the current index; -1 means the device is gone
    // already.
    const int index = device_index();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    // Drops the events that the detaching and earlier input left behind, so the next test does not
    // see them.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // A copy would close the same handle and detach the same device a second time.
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
