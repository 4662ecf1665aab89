/*
 * Turns SDL joystick events into state that the readers answer from without calling SDL.
 * Construction opens the device and sizes the axis, hat and ball lists; update then clears the two
 * last-button fields and hands the events one by one to apply, which writes those lists and the
 * held buttons. The instance id in an event is not compared with the opened controller, so events
 * of other controllers change this object too. SDL's joystick subsystem has to be running before a
 * controller is constructed.
 */
#include "joystick.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "rounding.h"

namespace joystick {
namespace {

// The hat value is a bit mask, so a diagonal sets two bits: SDL_HAT_LEFTUP gives {-1, 1}. Up is
// positive y.
core::HatValue hat_pair(Uint8 bits) {
  const int x = (bits & SDL_HAT_RIGHT) ? 1 : (bits & SDL_HAT_LEFT) ? -1 : 0;
  const int y = (bits & SDL_HAT_UP) ? 1 : (bits & SDL_HAT_DOWN) ? -1 : 0;
  return {x, y};
}

// Shared by apply and the readers: an index outside the list makes apply skip the event and makes
// a reader answer with the rest value.
template <typename Value>
bool in_range(const std::vector<Value>& values, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < values.size();
}

}  // namespace

void init_joystick_subsystem() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) throw SDLError(SDL_GetError());
}

joystick::joystick(int joystick_index) : joystick_(SDL_JoystickOpen(joystick_index)) {
  // A throw here skips the destructor, and there is no handle to close at this point.
  if (joystick_ == nullptr) throw SDLError(SDL_GetError());
  // SDL answers -1 for a count it cannot read; that controller then has none of that kind.
  axes_values.assign(std::max(0, SDL_JoystickNumAxes(joystick_)), 0.0);
  hats_values.assign(std::max(0, SDL_JoystickNumHats(joystick_)), core::HatValue{0, 0});
  balls_values.assign(std::max(0, SDL_JoystickNumBalls(joystick_)), core::BallValue{0.0, 0.0});
}

joystick::~joystick() {
  // After SDL's joystick subsystem has shut down the handle is gone already.
  if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) SDL_JoystickClose(joystick_);
}

void joystick::update(std::optional<std::span<const SDL_Event>> events) {
  // Cleared even when no event follows, so a press or release is visible only until the next
  // update.
  current_button_pressed = -2;
  current_button_released = -2;
  if (events) {
    for (const SDL_Event& event : *events) apply(event);
    return;
  }
  for (const SDL_Event& event : core::take_queued_events()) apply(event);
}

void joystick::apply(const SDL_Event& event) {
  switch (event.type) {
    case SDL_JOYBUTTONDOWN:
      buttons_held.push_back(event.jbutton.button);
      current_button_pressed = event.jbutton.button;
      break;
    case SDL_JOYBUTTONUP: {
      auto held = std::find(buttons_held.begin(), buttons_held.end(), event.jbutton.button);
      // Removes one entry only, so a button that went down twice stays held after the first up.
      if (held != buttons_held.end()) buttons_held.erase(held);
      current_button_released = event.jbutton.button;
      break;
    }
    case SDL_JOYAXISMOTION:
      if (in_range(axes_values, event.jaxis.axis)) {
        axes_values[event.jaxis.axis] = axis_position(event.jaxis.value);
      }
      break;
    case SDL_JOYHATMOTION:
      if (in_range(hats_values, event.jhat.hat)) {
        hats_values[event.jhat.hat] = hat_pair(event.jhat.value);
      }
      break;
    case SDL_JOYBALLMOTION:
      if (in_range(balls_values, event.jball.ball)) {
        // Ball motion is relative, and the new motion replaces the last one instead of adding to
        // it.
        balls_values[event.jball.ball] = {round_2_places(event.jball.xrel),
                                          round_2_places(event.jball.yrel)};
      }
      break;
    default:
      break;
  }
}

bool joystick::button_pressed(int button) const { return current_button_pressed == button; }

bool joystick::button_released(int button) const { return current_button_released == button; }

bool joystick::button_down(int button) const {
  return std::find(buttons_held.begin(), buttons_held.end(), button) != buttons_held.end();
}

bool joystick::button_up(int button) const { return !button_down(button); }

double joystick::get_axis(int axis) const {
  return in_range(axes_values, axis) ? axes_values[axis] : 0.0;
}

core::HatValue joystick::get_hat(int hat) const {
  return in_range(hats_values, hat) ? hats_values[hat] : core::HatValue{0, 0};
}

core::BallValue joystick::get_ball(int ball) const {
  return in_range(balls_values, ball) ? balls_values[ball] : core::BallValue{0.0, 0.0};
}

}  // namespace joystick
