#include "corvane/rendering.h"

#include <SDL.h>

#include <functional>
#include <string>

#include "corvane/errors.h"

namespace corvane {
namespace {

// Bytes a cached surface holds besides its pixels: the surface record, the key, bookkeeping.
constexpr std::size_t SURFACE_ENTRY_OVERHEAD = 256;

std::size_t combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t surface_bytes(const render_key& key, const SDL_Surface& surface) {
  return SURFACE_ENTRY_OVERHEAD + sizeof(SDL_Surface) + key.text.capacity() +
         static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.h);
}

// A transparent surface 1 pixel wide, as tall as the font: what stands for a line that cannot
// be drawn.
surface_ptr blank_line(int height) {
  SDL_Surface* blank =
      SDL_CreateRGBSurfaceWithFormat(0, 1, height > 0 ? height : 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (blank == nullptr) throw render_error(std::string("cannot make a surface: ") + SDL_GetError());
  return adopt_surface(blank);
}

}  // namespace

surface_ptr adopt_surface(SDL_Surface* surface) {
  return surface_ptr(surface, [](SDL_Surface* owned) { SDL_FreeSurface(owned); });
}

std::size_t wrap_key_hash::operator()(const wrap_key& key) const {
  std::size_t hash = std::hash<std::string>{}(key.text);
  hash = combine(hash, std::hash<int>{}(key.font_height));
  return combine(hash, std::hash<double>{}(key.wrap_width));
}

std::size_t render_key_hash::operator()(const render_key& key) const {
  std::size_t hash = std::hash<std::string>{}(key.text);
  hash = combine(hash, std::hash<int>{}(key.font_height));
  return combine(hash,
                 static_cast<std::size_t>((key.color.r << 16) | (key.color.g << 8) | key.color.b));
}

render_state& shared_render_state() {
  // Never destroyed: at process end SDL_ttf may already be shut down, and closing a font after
  // that would free it twice.
  static render_state* state = new render_state;
  return *state;
}

void reset_render_state() {
  render_state& state = shared_render_state();
  state.font.reset();
  state.title_font.reset();
  state.WRAPPED_TEXT_CACHE.clear();
  state.WRAPPED_TEXT_CACHE.set_byte_limit(WRAPPED_TEXT_CACHE_BYTES);
  state.TEXT_CACHE.clear();
  state.TEXT_CACHE.set_byte_limit(TEXT_CACHE_BYTES);
}

surface_ptr get_rendered_text(const std::string& text, text_font& font_obj, rgb color) {
  text_cache& cache = shared_render_state().TEXT_CACHE;
  render_key key{text, font_obj.height(), color};
  if (auto cached = cache.find(key)) {
    // The cache hands out read-only values; callers only blit from them.
    return std::const_pointer_cast<SDL_Surface>(cached);
  }
  surface_ptr rendered;
  if (text.empty()) {
    // Nothing to draw is a result of its own, not a failure: SDL refuses zero-width text.
    rendered = blank_line(font_obj.height());
  } else {
    try {
      rendered = font_obj.render(text, color);
    } catch (const render_error&) {
      // Not cached: the failure may pass (memory, a font reopened), so a later drawing tries
      // again.
      return blank_line(font_obj.height());
    }
  }
  // A warm redraw is all blits of cached lines, mostly transparent: run-length encoded, a blit
  // skips the transparent runs instead of blending them. SDL encodes at the first blit and hands
  // the pixels back to whoever locks the surface.
  SDL_SetSurfaceRLE(rendered.get(), 1);
  cache.store(key, rendered, surface_bytes(key, *rendered));
  return rendered;
}

}  // namespace corvane
