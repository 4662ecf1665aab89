/*
 * Opens the built-in font from bytes held in memory and offers it through the `text_font`
 * interface, with SDL_ttf measuring and drawing. Failures to open throw `font_error`, which makes
 * the layout give up the menu; failures to measure or draw throw `render_error`, which
 * `get_rendered_text` answers with a blank line.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "corvane/errors.h"
#include "corvane/rendering.h"
#include "embedded_font.h"

namespace corvane {
namespace {

class ttf_font : public text_font {
 public:
  explicit ttf_font(TTF_Font* font) : font_(font), height_(TTF_FontHeight(font)) {}
  ~ttf_font() override { TTF_CloseFont(font_); }
  // The object owns the font handle, and a copy would close it a second time.
  ttf_font(const ttf_font&) = delete;
  ttf_font& operator=(const ttf_font&) = delete;

  int height() const override { return height_; }

  int width_of(const std::string& text) override {
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font_, text.c_str(), &width, &height) != 0) {
      throw render_error(std::string("cannot measure text: ") + TTF_GetError());
    }
    return width;
  }

  surface_ptr render(const std::string& text, rgb color) override {
    const SDL_Color sdl_color{static_cast<Uint8>(color.r), static_cast<Uint8>(color.g),
                              static_cast<Uint8>(color.b), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, text.c_str(), sdl_color);
    if (rendered == nullptr)
      throw render_error(std::string("cannot render text: ") + TTF_GetError());
    // Ownership passes on here: the surface is freed when its last holder lets go, a cache entry
    // included.
    return adopt_surface(rendered);
  }

 private:
  TTF_Font* font_;
  int height_;
};

}  // namespace

std::shared_ptr<text_font> open_builtin_font(int pixel_size) {
  // The layout asks for 6% of the shorter screen side, cut to a whole number: 16 pixels give 0.96,
  // so 0, and end here.
  if (pixel_size < 1) {
    throw font_error("font size " + std::to_string(pixel_size) + " is too small");
  }
  // SDL_ttf counts its starts; the one made here is never undone, as the fonts live on.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    throw font_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  }
  const auto bytes = detail::embedded_font();
  // SDL reads this memory in place without copying it, so the bytes must stay valid as long as the
  // font is open.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) throw font_error(std::string("cannot read the font: ") + SDL_GetError());
  // The 1 hands `source` over to SDL_ttf, which closes it even when opening fails, so the throw
  // below has nothing to release.
  TTF_Font* font = TTF_OpenFontRW(source, 1, pixel_size);
  if (font == nullptr) throw font_error(std::string("cannot open the font: ") + TTF_GetError());
  return std::make_shared<ttf_font>(font);
}

}  // namespace corvane
