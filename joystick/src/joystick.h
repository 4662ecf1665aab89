#pragma once
// Frame-by-frame state of game controllers, built from the controller events of each frame.
// joystick follows one controller; joystick_wrapper answers over every controller in sticks.
// Main thread only.

#include <SDL_events.h>
#include <SDL_joystick.h>

#include <optional>
#include <span>
#include <vector>

#include "core/controller.h"
#include "joystick/errors.h"

namespace joystick {

// Starts SDL's joystick subsystem; raises SDLError when SDL cannot. Loading the module does
// this once.
void init_joystick_subsystem();

class joystick : public core::Controller {
 public:
  // Opens the controller with that device index; raises SDLError when there is none.
  explicit joystick(int joystick_index = 0);
  ~joystick() override;
  joystick(const joystick&) = delete;
  joystick& operator=(const joystick&) = delete;

  // Applies the events in order. Without a list it pumps SDL and takes every queued event,
  // of every kind, leaving SDL's queue empty (core::take_queued_events).
  void update(std::optional<std::span<const SDL_Event>> events = std::nullopt) override;

  bool button_pressed(int button) const override;
  bool button_released(int button) const override;
  bool button_down(int button) const override;
  bool button_up(int button) const override;
  double get_axis(int axis) const override;
  core::HatValue get_hat(int hat) const override;
  core::BallValue get_ball(int ball) const override;

  // The SDL joystick opened at construction.
  SDL_Joystick* handle() const { return joystick_; }

  // Button of the last down (up) event of the last update; -2 when there was none.
  int current_button_pressed = -2;
  int current_button_released = -2;
  // Buttons in the order they went down, once per down event not yet matched by an up event.
  std::vector<int> buttons_held;
  // Sized from the controller at construction; only events change them.
  std::vector<double> axes_values;
  std::vector<core::HatValue> hats_values;
  std::vector<core::BallValue> balls_values;

 private:
  void apply(const SDL_Event& event);

  SDL_Joystick* joystick_;
};

class joystick_wrapper : public core::ControllerState {
 public:
  bool button_pressed(int button) const override;
  bool button_released(int button) const override;
  bool button_down(int button) const override;
  bool button_up(int button) const override;
  double get_axis(int axis) const override;
  core::HatValue get_hat(int hat) const override;
  core::BallValue get_ball(int ball) const override;
};

}  // namespace joystick
