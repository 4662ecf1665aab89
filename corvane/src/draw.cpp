/*
 * Paints a whole menu frame onto the screen's surface, background first, then the title, then as
 * many entries from view_offset on as fit, and presents it. The two methods feed each other:
 * draw() records how many rows it managed to show, and _update_scroll() uses that count to move
 * view_offset so that the current position stays visible. Text is wrapped and rendered through the
 * shared caches, so the fonts must exist before the first draw.
 */
#include <SDL.h>

#include <algorithm>
#include <string>

#include "corvane/errors.h"
#include "corvane/menu.h"

namespace corvane {
namespace {

// Share of the screen width that entries and the title wrap to.
constexpr double WRAP_SHARE = 0.9;

Uint32 mapped(const SDL_Surface& surface, rgb color) {
  return SDL_MapRGB(surface.format, static_cast<Uint8>(color.r), static_cast<Uint8>(color.g),
                    static_cast<Uint8>(color.b));
}

void blit(const surface_ptr& line, SDL_Surface* target, int x, int y) {
  // SDL writes the clipped area back into this rectangle, so each call builds its own.
  SDL_Rect where{x, y, line->w, line->h};
  SDL_BlitSurface(line.get(), nullptr, target, &where);
}

}  // namespace

void menu::draw() {
  if (!screen) return;
  SDL_Surface* surface = screen->surface();
  if (surface == nullptr) return;
  render_state& state = shared_render_state();
  if (!state.font || !state.title_font) {
    throw not_prepared_error("menu drawn before a run made its fonts");
  }
  text_font& font = *state.font;
  text_font& title_font = *state.title_font;

  SDL_FillRect(surface, nullptr, mapped(*surface, bg_color));
  const int width = surface->w;
  const double wrap_width = width * WRAP_SHARE;
  int y = list_top_y;

  // A "prevmenu" title shows the last intro; before any intro there is none to show.
  if (title == "prevmenu") title = last_intro;
  if (title && !title->empty()) {
    const auto lines = get_wrapped_lines(*title, title_font, wrap_width);
    int bottom = y;
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const surface_ptr line = get_rendered_text((*lines)[i], title_font, title_color);
      const int top = title_y + static_cast<int>(i) * title_font.height();
      blit(line, surface, width / 2 - line->w / 2, top);
      bottom = top + line->h;
    }
    // Entries start below the title's last line, so a wrapped title pushes the list down.
    y = bottom + item_height;
  }

  int rows = 0;
  const int fh = font.height();
  for (std::size_t index = static_cast<std::size_t>(std::max(view_offset, 0)); index < items.size();
       ++index) {
    const menu_item& item = *items[index];
    std::shared_ptr<const line_list> lines;
    if (item.is_tts) {
      lines = get_wrapped_lines(item.text, font, wrap_width);
    } else {
      // A sound entry shows its file name as it is, on one line.
      lines = std::make_shared<const line_list>(line_list{item.text});
    }
    const int block_height = static_cast<int>(lines->size()) * fh;
    // A one-line entry advances by exactly item_height; more lines keep the same gap. With
    // item_height 40 and a font height of 30, two lines take 60 + 10 = 70.
    const int row_step = block_height + (item_height - fh);
    // A row may overhang the bottom by half a line; the first row is drawn whatever its height.
    if (y + block_height > list_bottom_y + fh / 2 && rows != 0) break;

    rgb color = text_color;
    if (!item.enabled) {
      color = disabled_color;
    } else if (static_cast<int>(index) == position) {
      color = highlight_color;
    }
    int offset = 0;
    for (const std::string& text : *lines) {
      const int middle = y + offset + fh / 2;
      // Only a first row taller than the list gets here, since later rows were checked as a whole
      // above.
      if (y + offset > list_bottom_y) break;
      const surface_ptr line = get_rendered_text(text, font, color);
      blit(line, surface, list_left_x, middle - line->h / 2);
      offset += fh;
    }
    y += row_step;
    ++rows;
  }
  actual_items_fitting_on_screen = std::max(rows, 1);
  screen->present();
  dirty = false;
}

void menu::_update_scroll() {
  const int fit = actual_items_fitting_on_screen;
  const int count = static_cast<int>(items.size());
  if (!screen || fit <= 0 || count <= fit) {
    view_offset = 0;
    return;
  }
  if (position >= view_offset + fit) {
    // Scrolls just far enough to make the position the last visible row: position 7 with 5 rows
    // fitting gives 3, showing 3 to 7.
    view_offset = position - fit + 1;
  } else if (position < view_offset) {
    view_offset = position;
  }
  // Keeps the last page full, and turns the -1 taken from an unset position into 0.
  view_offset = std::max(std::min(view_offset, std::max(count - fit, 0)), 0);
  dirty = true;
}

}  // namespace corvane
