#pragma once
// What every menu draws with: the fonts, text wrapping and rendered lines. Wrapped lines and
// rendered surfaces are kept in two process-wide caches, so a menu drawn again and again
// measures and renders each text only once. Both caches are bounded by bytes (least recently
// used first out); what is drawn never depends on what a cache still holds. Main thread only.

#include <SDL_surface.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/render_cache.h"

namespace corvane {

// A colour as (r, g, b), each 0 to 255, compared by value.
struct rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const rgb&, const rgb&) = default;
};

// A surface freed with SDL_FreeSurface when the last holder lets go.
using surface_ptr = std::shared_ptr<SDL_Surface>;
surface_ptr adopt_surface(SDL_Surface* surface);

// A font as the menus use it.
class text_font {
 public:
  virtual ~text_font() = default;
  // The height of a line in pixels.
  virtual int height() const = 0;
  // The width of the text in pixels; raises render_error when SDL cannot measure it.
  virtual int width_of(const std::string& text) = 0;
  // The text drawn antialiased in the colour on a transparent background; raises render_error
  // when SDL cannot render it.
  virtual surface_ptr render(const std::string& text, rgb color) = 0;
};

// The built-in face, DejaVu Sans, carried inside this library, at a pixel size. Starts SDL_ttf
// when nobody has. Raises font_error when the font cannot be made.
std::shared_ptr<text_font> open_builtin_font(int pixel_size);

using line_list = std::vector<std::string>;

struct wrap_key {
  std::string text;
  int font_height;
  double wrap_width;
  friend bool operator==(const wrap_key&, const wrap_key&) = default;
};
struct wrap_key_hash {
  std::size_t operator()(const wrap_key& key) const;
};

struct render_key {
  std::string text;
  int font_height;
  rgb color;
  friend bool operator==(const render_key&, const render_key&) = default;
};
struct render_key_hash {
  std::size_t operator()(const render_key& key) const;
};

using wrapped_text_cache = lru_byte_cache<wrap_key, line_list, wrap_key_hash>;
using text_cache = lru_byte_cache<render_key, SDL_Surface, render_key_hash>;

// Budgets of the two caches. A 1920x1080 screen of 50 one-line entries holds about 25 MB of
// surfaces, so the surface budget keeps a few such screens warm.
inline constexpr std::size_t TEXT_CACHE_BYTES = 64u << 20;
inline constexpr std::size_t WRAPPED_TEXT_CACHE_BYTES = 8u << 20;

// The shared drawing state of all menus. A run makes the fonts when `font` is absent.
struct render_state {
  wrapped_text_cache WRAPPED_TEXT_CACHE{WRAPPED_TEXT_CACHE_BYTES};
  text_cache TEXT_CACHE{TEXT_CACHE_BYTES};
  std::shared_ptr<text_font> font;
  std::shared_ptr<text_font> title_font;
};

render_state& shared_render_state();

// Drops the fonts and empties both caches, restoring the default budgets. For a core that
// closes its window layer (fonts must go before SDL_ttf does), and for tests.
void reset_render_state();

// The text broken into lines narrower than wrap_width as font_obj measures them, split at single
// blanks; a word wider than the width stands alone on its line. Never empty: a text with no
// words gives the one line " ". Cached under (text, font height, wrap width).
std::shared_ptr<const line_list> get_wrapped_lines(const std::string& text, text_font& font_obj,
                                                   double wrap_width);

// The text drawn in the colour, cached under (text, font height, colour). When SDL cannot render
// it, a blank surface 1 pixel wide and as tall as the font stands in, and is not cached, so a
// later call tries again.
surface_ptr get_rendered_text(const std::string& text, text_font& font_obj, rgb color);

}  // namespace corvane
