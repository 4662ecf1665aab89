#pragma once
// Game controllers as the shared game state holds them: sticks and stick. The joystick
// module provides the implementations; the core keeps them and calls update once a pass.

#include <SDL_events.h>

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

using HatValue = std::pair<int, int>;         // (x, y), each -1, 0 or 1; (0, 1) is up
using BallValue = std::pair<double, double>;  // (dx, dy) of the last motion

// What a controller answers about the current frame. Index arguments out of range give 0,
// (0, 0), false (true for button_up); they never fail.
class ControllerState {
 public:
  virtual ~ControllerState() = default;
  virtual bool button_pressed(int button) const = 0;
  virtual bool button_released(int button) const = 0;
  virtual bool button_down(int button) const = 0;
  virtual bool button_up(int button) const = 0;
  virtual double get_axis(int axis) const = 0;
  virtual HatValue get_hat(int hat) const = 0;
  virtual BallValue get_ball(int ball) const = 0;
};

// One controller that follows the events it is given.
class Controller : public ControllerState {
 public:
  // Applies the frame's controller events. Without a list it takes every pending event out of
  // SDL's queue itself, whatever its kind, so the core hands the list in instead.
  virtual void update(std::optional<std::span<const SDL_Event>> events = std::nullopt) = 0;
};

// What the core does once a pass: hands the pass's controller events to every controller in
// sticks, and to stick when it is a controller of its own outside sticks.
void update_controllers(std::span<const SDL_Event> events);

// True for the event kinds that controllers report.
bool is_controller_event(const SDL_Event& event);

// Pumps SDL and takes every event out of its queue, of every kind, in order. Raises SDLError
// when SDL cannot read its queue.
std::vector<SDL_Event> take_queued_events();

}  // namespace core
TARNWICK_EXPORT_END
