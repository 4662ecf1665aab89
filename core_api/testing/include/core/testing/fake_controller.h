#pragma once
// A controller whose state the test sets directly; it counts its updates.

#include <map>
#include <set>
#include <vector>

#include "core/controller.h"

namespace core::testing {

class FakeController : public Controller {
 public:
  void update(std::optional<std::span<const SDL_Event>> events = std::nullopt) override;

  bool button_pressed(int button) const override { return pressed == button; }
  bool button_released(int button) const override { return released == button; }
  bool button_down(int button) const override { return held.count(button) > 0; }
  bool button_up(int button) const override { return !button_down(button); }
  double get_axis(int axis) const override;
  HatValue get_hat(int hat) const override;
  BallValue get_ball(int ball) const override;

  int pressed = -2;
  int released = -2;
  std::set<int> held;
  std::map<int, double> axes;
  std::map<int, HatValue> hats;
  std::map<int, BallValue> balls;

  int updates = 0;
  // The events of the last update; nothing when it was asked to take them from SDL.
  std::optional<std::vector<SDL_Event>> last_events;
};

}  // namespace core::testing
