#pragma once
// Hand-built SDL events, as the window layer or a controller would queue them.

#include <SDL.h>

namespace common::testing {

SDL_Event key_event(Uint32 type, SDL_Keycode key, bool repeat = false);
SDL_Event key_down(SDL_Keycode key, bool repeat = false);
SDL_Event key_up(SDL_Keycode key);
SDL_Event window_event(SDL_WindowEventID what);
SDL_Event quit_event();
// type: SDL_FINGERDOWN, SDL_FINGERMOTION or SDL_FINGERUP; x and y in 0..1 of the surface.
SDL_Event finger_event(Uint32 type, SDL_FingerID finger, float x, float y, Uint32 timestamp = 0);

// Joystick events of the controller with instance id 0.
SDL_Event button_down(int button);
SDL_Event button_up(int button);
SDL_Event axis_motion(int axis, int value);
SDL_Event hat_motion(int hat, Uint8 bits);
SDL_Event ball_motion(int ball, int dx, int dy);

// Puts the event on SDL's queue; false when SDL refused it.
bool push_event(SDL_Event event);

}  // namespace common::testing
