#pragma once
// Fields of the shared game state that hold the game window. Only code that draws includes
// SDL itself; here the SDL types are only named.

#include "common/export.h"

struct SDL_Surface;
struct SDL_Window;

TARNWICK_EXPORT_BEGIN
namespace core {

struct WindowState {
  // The game window and its drawing surface; nothing while there is no window.
  SDL_Window* window = nullptr;
  SDL_Surface* screen = nullptr;
};

}  // namespace core
TARNWICK_EXPORT_END
