/*
 * Reaches the game window through SDL, using the pointer in the shared state afresh on each call,
 * to read its native handle, set its caption or paint it black.
 */
#include "game_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "core/globals.h"

namespace input::detail {

std::optional<std::intptr_t> read_game_window_handle() {
  SDL_Window* window = core::globals().window;
  if (window == nullptr) return std::nullopt;
  SDL_SysWMinfo info;
  // SDL checks this version to learn which struct layout the caller was built with, so it must be
  // set before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return std::nullopt;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
    case SDL_SYSWM_WINDOWS:
      return reinterpret_cast<std::intptr_t>(info.info.win.window);
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      return static_cast<std::intptr_t>(info.info.x11.window);
#endif
    // A subsystem with no case compiled in, such as Wayland, yields no handle.
    default:
      return std::nullopt;
  }
}

void set_game_window_caption(const std::string& caption) {
  if (SDL_Window* window = core::globals().window) SDL_SetWindowTitle(window, caption.c_str());
}

void clear_game_screen() {
  core::Globals& state = core::globals();
  // A window's surface is replaced when the window changes size: take the current one.
  SDL_Surface* surface =
      state.window != nullptr ? SDL_GetWindowSurface(state.window) : state.screen;
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  // The fill only changes pixels in memory; this copies them to the window.
  if (state.window != nullptr) SDL_UpdateWindowSurface(state.window);
}

}  // namespace input::detail
