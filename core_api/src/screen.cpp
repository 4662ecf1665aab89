/*
 * Gives drawing code one Screen interface over either a window or a bare surface, choosing between
 * them from the shared game state.
 */
#include "core/screen.h"

#include <SDL_surface.h>
#include <SDL_video.h>

#include "core/globals.h"

namespace core {
namespace {

class WindowScreen : public Screen {
 public:
  explicit WindowScreen(SDL_Window* window) : window_(window) {}
  // Asked for anew each time, since resizing the window invalidates the surface SDL returned
  // earlier.
  SDL_Surface* surface() override { return SDL_GetWindowSurface(window_); }
  void present() override { SDL_UpdateWindowSurface(window_); }

 private:
  // Not owned; the window must outlive this object.
  SDL_Window* window_;
};

class SurfaceScreen : public Screen {
 public:
  explicit SurfaceScreen(SDL_Surface* surface) : surface_(surface) {}
  SDL_Surface* surface() override { return surface_; }
  // Drawing already lands in the surface, so there is nothing to push.
  void present() override {}

 private:
  SDL_Surface* surface_;
};

}  // namespace

std::shared_ptr<Screen> window_screen(SDL_Window* window) {
  return std::make_shared<WindowScreen>(window);
}

std::shared_ptr<Screen> surface_screen(SDL_Surface* surface) {
  return std::make_shared<SurfaceScreen>(surface);
}

// A window wins over a surface; with neither the result is null.
std::shared_ptr<Screen> game_screen() {
  Globals& state = globals();
  if (state.window != nullptr) return window_screen(state.window);
  if (state.screen != nullptr) return surface_screen(state.screen);
  return nullptr;
}

}  // namespace core
