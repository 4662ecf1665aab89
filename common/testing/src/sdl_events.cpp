/*
 * Builds SDL events by zeroing a whole SDL_Event and then filling in the fields that matter. What
 * a builder does not set therefore reads as zero, including the window id and the joystick
 * instance id. Nothing reaches SDL until the caller hands an event to push_event.
 */
#include "common/testing/sdl_events.h"

namespace common::testing {

SDL_Event key_event(Uint32 type, SDL_Keycode key, bool repeat) {
  SDL_Event event{};
  event.type = type;
  // Any type other than SDL_KEYDOWN counts as a release. Scancode and modifiers stay zero, so code
  // under test must go by the key symbol.
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event key_down(SDL_Keycode key, bool repeat) { return key_event(SDL_KEYDOWN, key, repeat); }

SDL_Event key_up(SDL_Keycode key) { return key_event(SDL_KEYUP, key); }

SDL_Event window_event(SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  // data1 and data2 stay zero, so a resize event built here carries no size.
  event.window.event = what;
  return event;
}

SDL_Event quit_event() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}

SDL_Event finger_event(Uint32 type, SDL_FingerID finger, float x, float y, Uint32 timestamp) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.type = type;
  event.tfinger.fingerId = finger;
  // dx and dy stay zero even for a motion event; movement shows only as a change of x and y
  // between events.
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.timestamp = timestamp;
  return event;
}

namespace {

SDL_Event button_event(Uint32 type, int button, Uint8 state) {
  SDL_Event event{};
  event.type = type;
  event.jbutton.button = static_cast<Uint8>(button);
  event.jbutton.state = state;
  return event;
}

}  // namespace

SDL_Event button_down(int button) { return button_event(SDL_JOYBUTTONDOWN, button, SDL_PRESSED); }

SDL_Event button_up(int button) { return button_event(SDL_JOYBUTTONUP, button, SDL_RELEASED); }

SDL_Event axis_motion(int axis, int value) {
  SDL_Event event{};
  event.type = SDL_JOYAXISMOTION;
  event.jaxis.axis = static_cast<Uint8>(axis);
  // SDL's axis range is -32768 to 32767; a value outside it wraps, so 32768 would arrive as
  // -32768.
  event.jaxis.value = static_cast<Sint16>(value);
  return event;
}

SDL_Event hat_motion(int hat, Uint8 bits) {
  SDL_Event event{};
  event.type = SDL_JOYHATMOTION;
  event.jhat.hat = static_cast<Uint8>(hat);
  event.jhat.value = bits;
  return event;
}

SDL_Event ball_motion(int ball, int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_JOYBALLMOTION;
  event.jball.ball = static_cast<Uint8>(ball);
  event.jball.xrel = static_cast<Sint16>(dx);
  event.jball.yrel = static_cast<Sint16>(dy);
  return event;
}

// SDL copies the event, so the local one may go. It returns 1 when queued, 0 when a filter dropped
// it and a negative number on error.
bool push_event(SDL_Event event) { return SDL_PushEvent(&event) == 1; }

}  // namespace common::testing
