#pragma once
// The game window's drawing surface as the menus draw on it. A window's surface is replaced
// when the window changes size, so it is fetched afresh for every drawing. Main thread only.

#include <memory>

#include "common/export.h"

struct SDL_Surface;
struct SDL_Window;

TARNWICK_EXPORT_BEGIN
namespace core {

class Screen {
 public:
  virtual ~Screen() = default;
  // The surface to draw on now; nothing once it is gone.
  virtual SDL_Surface* surface() = 0;
  // Shows what was drawn.
  virtual void present() = 0;
};

// A window's own surface, fetched at every call; present updates the window.
std::shared_ptr<Screen> window_screen(SDL_Window* window);
// A surface the caller owns and keeps alive (an off-screen surface); present does nothing.
std::shared_ptr<Screen> surface_screen(SDL_Surface* surface);

// The game's screen from the shared game state: its window when there is one, else its
// `screen` surface; nothing when it has neither.
std::shared_ptr<Screen> game_screen();

}  // namespace core
TARNWICK_EXPORT_END
