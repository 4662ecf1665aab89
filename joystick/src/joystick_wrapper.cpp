/*
 * Answers for all controllers at once by walking the core's sticks list in order and skipping null
 * entries. A button question is true as soon as one controller says so; an axis, hat or ball comes
 * from the first controller not at rest. Nothing is kept between calls.
 */
#include "core/globals.h"
#include "joystick.h"

namespace joystick {
namespace {

// sticks is read anew at every question: the core may change it between frames.
std::vector<std::shared_ptr<core::Controller>> controllers() { return core::globals().sticks; }

}  // namespace

bool joystick_wrapper::button_pressed(int button) const {
  for (const auto& stick : controllers()) {
    if (stick && stick->button_pressed(button)) return true;
  }
  return false;
}

bool joystick_wrapper::button_released(int button) const {
  for (const auto& stick : controllers()) {
    if (stick && stick->button_released(button)) return true;
  }
  return false;
}

bool joystick_wrapper::button_down(int button) const {
  for (const auto& stick : controllers()) {
    if (stick && stick->button_down(button)) return true;
  }
  return false;
}

// Negates button_down because asking each controller for button_up would succeed as soon as one
// had the button free. With no controllers it is true.
bool joystick_wrapper::button_up(int button) const { return !button_down(button); }

double joystick_wrapper::get_axis(int axis) const {
  // Values are not blended: controllers at 0.0, -0.5 and 1.0 give -0.5.
  for (const auto& stick : controllers()) {
    if (stick && stick->get_axis(axis) != 0.0) return stick->get_axis(axis);
  }
  return 0.0;
}

core::HatValue joystick_wrapper::get_hat(int hat) const {
  for (const auto& stick : controllers()) {
    if (stick && stick->get_hat(hat) != core::HatValue{0, 0}) return stick->get_hat(hat);
  }
  return {0, 0};
}

core::BallValue joystick_wrapper::get_ball(int ball) const {
  for (const auto& stick : controllers()) {
    if (stick && stick->get_ball(ball) != core::BallValue{0.0, 0.0}) return stick->get_ball(ball);
  }
  return {0.0, 0.0};
}

}  // namespace joystick
