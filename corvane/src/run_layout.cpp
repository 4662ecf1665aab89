#include "run_layout.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "corvane/errors.h"
#include "corvane/rendering.h"

namespace corvane {
namespace {

// Shares of the screen: the font size of the shorter side, and the layout's places.
constexpr double FONT_SHARE = 0.06;
constexpr double TITLE_Y_SHARE = 0.05;
constexpr double LIST_TOP_SHARE = 0.25;
constexpr double LIST_BOTTOM_SHARE = 0.9;
constexpr double ROW_GAP_SHARE = 0.015;
constexpr double LIST_LEFT_SHARE = 0.15;

// Makes the shared fonts when they are missing. False, after the one log line, when the font
// cannot be made.
bool prepare_fonts(int width, int height) {
  render_state& state = shared_render_state();
  if (state.font) return true;
  const int size = static_cast<int>(std::min(width, height) * FONT_SHARE);
  try {
    auto font = open_builtin_font(size);
    auto title_font = open_builtin_font(size);
    state.font = std::move(font);
    state.title_font = std::move(title_font);
  } catch (const font_error& failure) {
    // The window layer belongs to the game core and stays up; only this menu gives up.
    std::cout << "CRITICAL: Failed to load built-in font: " << failure.what() << std::endl;
    return false;
  }
  return true;
}

}  // namespace

bool lay_out_on_screen(menu& m, const std::optional<std::string>& intro) {
  SDL_Surface* surface = m.screen ? m.screen->surface() : nullptr;
  if (surface == nullptr) return true;
  const int width = surface->w;
  const int height = surface->h;
  if (!prepare_fonts(width, height)) return false;
  m.title = intro;
  m.title_y = static_cast<int>(height * TITLE_Y_SHARE);
  m.list_top_y = static_cast<int>(height * LIST_TOP_SHARE);
  m.list_bottom_y = static_cast<int>(height * LIST_BOTTOM_SHARE);
  m.item_height = shared_render_state().font->height() + static_cast<int>(height * ROW_GAP_SHARE);
  m.list_left_x = static_cast<int>(width * LIST_LEFT_SHARE);
  m.view_offset = 0;
  m.bg_color = {0, 0, 0};
  m.text_color = {255, 255, 255};
  m.highlight_color = {200, 20, 20};
  m.disabled_color = {255, 255, 255};
  m.title_color = {255, 255, 255};
  return true;
}

}  // namespace corvane
