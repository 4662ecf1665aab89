#pragma once
// Fields of the shared game state that keep the game running while something else holds the main
// thread (an open prompt): the core's loop steps, and the mouse state they maintain.

#include <functional>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct GameLoopState {
  // One network step; the prompt passes false. Call through core::netloop().
  std::function<void(bool)> netloop;
  // The falling steps of the world. Call through core::fallloop() and core::fallingloop().
  std::function<void()> fallloop;
  std::function<void()> fallingloop;
  // Brings the mouse state up to date after process_events. Call through core::mouse_update().
  std::function<void()> mouse_update;
  // 1: the mouse is in use, so a loop that stands in for the game's also pumps events and mouse.
  int usemouse = 0;
  // Mouse buttons as the core tracks them; the prompt clears them after every prompt.
  bool left_button_down = false;
  bool right_button_down = false;
  bool left_button_pressed = false;
  bool right_button_pressed = false;
};

}  // namespace core
TARNWICK_EXPORT_END
