#pragma once
// The core's input events: the event pump and the state of the current pass. Everything here
// runs on the main thread.
//
// A pass begins with process_events. key_pressed and the gestures are questions about that
// pass: asking twice in one pass gives the same answer, and the next process_events clears
// them. key_down reads keys_held of the shared game state.

#include <SDL_keycode.h>

#include <memory>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

// Key codes, with SDL's values; a character key's code is its character code.
inline constexpr int K_UP = SDLK_UP;
inline constexpr int K_DOWN = SDLK_DOWN;
inline constexpr int K_HOME = SDLK_HOME;
inline constexpr int K_END = SDLK_END;
inline constexpr int K_PAGEUP = SDLK_PAGEUP;
inline constexpr int K_PAGEDOWN = SDLK_PAGEDOWN;
inline constexpr int K_RETURN = SDLK_RETURN;
inline constexpr int K_KP_ENTER = SDLK_KP_ENTER;
inline constexpr int K_ESCAPE = SDLK_ESCAPE;
inline constexpr int K_LSHIFT = SDLK_LSHIFT;
inline constexpr int K_RSHIFT = SDLK_RSHIFT;

enum class Swipe { up, down, left, right };

// The gestures come in two forms: form 1 is a one-finger swipe, form 2 a two-finger swipe.
inline constexpr int ONE_FINGER = 1;
inline constexpr int TWO_FINGERS = 2;

class InputEvents {
 public:
  virtual ~InputEvents() = default;
  // Takes the window's pending events and brings the pass state, the window focus and the
  // controllers of sticks and stick up to date.
  virtual void process_events() = 0;
  virtual bool key_pressed(int key) = 0;
  virtual bool key_down(int key) = 0;
  // True in the pass the key went down and again at the core's repeat pace while it is held.
  virtual bool key_holding(int key) = 0;
  virtual bool is_swiped(Swipe direction, int form) = 0;
  virtual bool is_direct_double_tapped() = 0;
};

// Installs the event service every later call goes to; an empty pointer uninstalls it.
void install_input_events(std::shared_ptr<InputEvents> events);
std::shared_ptr<InputEvents> input_events();

// Forwarders; without a service they raise ServiceMissing.
void process_events();
bool key_pressed(int key);
bool key_down(int key);
bool key_holding(int key);
bool is_swiped_up(int form = ONE_FINGER);
bool is_swiped_down(int form = ONE_FINGER);
bool is_swiped_left(int form = ONE_FINGER);
bool is_swiped_right(int form = ONE_FINGER);
bool is_direct_double_tapped();

}  // namespace core
TARNWICK_EXPORT_END
