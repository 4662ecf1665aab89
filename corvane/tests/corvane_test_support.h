#pragma once
// Shared pieces of the menu tests: off-screen surfaces, a block font whose arithmetic is exact,
// and a fixture with a fresh fake core and fresh drawing state.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/screen.h"
#include "core/testing/fake_core.h"
#include "corvane/errors.h"
#include "corvane/menu.h"
#include "corvane/rendering.h"

namespace corvane_test {

using surface_handle = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

inline surface_handle offscreen_surface(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
  if (surface == nullptr) throw std::runtime_error(SDL_GetError());
  return {surface, &SDL_FreeSurface};
}

inline corvane::rgb pixel_at(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * surface->format->BytesPerPixel, sizeof(value));
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return {r, g, b};
}

inline constexpr corvane::rgb BLACK{0, 0, 0};
inline constexpr corvane::rgb WHITE{255, 255, 255};
inline constexpr corvane::rgb RED{200, 20, 20};

// A font whose every byte is char_width pixels wide and whose lines are solid blocks of the
// colour, as tall as the font: positions on screen can be computed exactly. It counts its
// measurements and renders, and can be told to fail rendering a text.
class block_font : public corvane::text_font {
 public:
  explicit block_font(int height = 20, int char_width = 10)
      : height_(height), char_width_(char_width) {}

  int height() const override { return height_; }
  int width_of(const std::string& text) override {
    ++measures;
    return static_cast<int>(text.size()) * char_width_;
  }
  corvane::surface_ptr render(const std::string& text, corvane::rgb color) override {
    ++renders;
    rendered.push_back(text);
    if (failing.count(text) > 0) throw corvane::render_error("scripted render failure");
    const int width = std::max(1, static_cast<int>(text.size()) * char_width_);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, static_cast<Uint8>(color.r),
                             static_cast<Uint8>(color.g), static_cast<Uint8>(color.b), 255));
    return corvane::adopt_surface(surface);
  }

  int measures = 0;
  int renders = 0;
  std::vector<std::string> rendered;
  std::set<std::string> failing;

 private:
  int height_;
  int char_width_;
};

// A fresh fake core and fresh drawing state for every test; the state is dropped again at the
// end, so fonts never outlive the test that made them.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { corvane::reset_render_state(); }
  void TearDown() override { corvane::reset_render_state(); }

  // Off-screen surface as the game's screen (no window): what runs draw on.
  SDL_Surface* use_screen(int width, int height) {
    screen_ = offscreen_surface(width, height);
    core::globals().screen = screen_.get();
    return screen_.get();
  }

  // Block fonts as the shared fonts, as a run would have made them.
  block_font& use_block_fonts(int height = 20, int char_width = 10) {
    auto font = std::make_shared<block_font>(height, char_width);
    corvane::shared_render_state().font = font;
    corvane::shared_render_state().title_font = font;
    return *font;
  }

  core::testing::FakeCore core;
  surface_handle screen_{nullptr, &SDL_FreeSurface};
};

}  // namespace corvane_test
