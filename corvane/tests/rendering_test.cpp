/*
 * Checks how text is turned into SDL surfaces and how the results are cached. Most tests draw with
 * a block_font, whose renders counter tells a fresh drawing from a cached one, while the built-in
 * font serves where real glyphs or heights matter. The caches live in the shared render state, so
 * the exact size checks hold only if a test begins with them empty.
 */
#include "corvane/rendering.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "corvane/errors.h"
#include "corvane_test_support.h"

namespace {

using corvane::get_rendered_text;
using corvane::rgb;
using corvane::shared_render_state;
using corvane_test::block_font;
using corvane_test::MenuTest;
using corvane_test::RED;
using corvane_test::WHITE;

using RenderingTest = MenuTest;

// Counts the pixels of a rendered line whose colour is opaque enough to be the text itself.
int solid_pixels_in(SDL_Surface* line, rgb color) {
  // RGBA32 puts the bytes in the order R, G, B, A on either endianness, which is what makes the
  // fixed indices p[0] to p[3] below valid.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
  int count = 0;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its w * 4 bytes.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const Uint8* p = row + x * 4;
      // The alpha bound leaves out the half-transparent pixels at the edges of smoothed glyphs.
      if (p[3] > 200 && p[0] == color.r && p[1] == color.g && p[2] == color.b) ++count;
    }
  }
  SDL_FreeSurface(rgba);
  return count;
}

TEST_F(RenderingTest, TheBuiltInFontDrawsTextInItsColourOnATransparentGround) {
  auto font = corvane::open_builtin_font(32);
  const auto line = get_rendered_text("Hello World", *font, RED);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->h, font->height());
  EXPECT_EQ(line->w, font->width_of("Hello World"));
  EXPECT_GT(solid_pixels_in(line.get(), RED), 50);
  EXPECT_EQ(solid_pixels_in(line.get(), WHITE), 0);
  // The corner of a line of text is background, and fully transparent.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line.get(), SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_EQ(static_cast<const Uint8*>(rgba->pixels)[3], 0);
  SDL_FreeSurface(rgba);

  EXPECT_THROW(corvane::open_builtin_font(0), corvane::font_error);
}

TEST_F(RenderingTest, EachTextHeightAndColourIsRenderedOnce) {
  block_font font;
  block_font same_height;
  const auto first = get_rendered_text("Play", font, WHITE);
  // Another font object of the same height gets the same surface, so the height and not the font's
  // identity tells entries apart.
  EXPECT_EQ(get_rendered_text("Play", same_height, WHITE), first);
  EXPECT_EQ(font.renders + same_height.renders, 1);

  EXPECT_NE(get_rendered_text("Play", font, RED), first);
  EXPECT_NE(get_rendered_text("Play ", font, WHITE), first);
  // One render for white "Play", one for the red one and one for "Play " with its trailing space.
  EXPECT_EQ(font.renders, 3);
  EXPECT_EQ(shared_render_state().TEXT_CACHE.size(), 3u);
}

TEST_F(RenderingTest, AFailedRenderGivesABlankLineAndIsTriedAgainLater) {
  block_font font(24);
  font.failing.insert("broken");
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto line = get_rendered_text("broken", font, WHITE);
    EXPECT_EQ(line->w, 1);
    EXPECT_EQ(line->h, 24);
  }
  EXPECT_EQ(font.renders, 2);
  EXPECT_EQ(shared_render_state().TEXT_CACHE.size(), 0u);

  // Once SDL can render it, the real line is drawn and kept.
  font.failing.clear();
  // Six characters at 10 pixels each give 60.
  EXPECT_EQ(get_rendered_text("broken", font, WHITE)->w, 60);
  EXPECT_EQ(shared_render_state().TEXT_CACHE.size(), 1u);
}

TEST_F(RenderingTest, AnEmptyLineIsABlankLineWithoutAskingTheFont) {
  auto font = corvane::open_builtin_font(20);
  const auto line = get_rendered_text("", *font, WHITE);
  EXPECT_EQ(line->w, 1);
  EXPECT_EQ(line->h, font->height());
  EXPECT_EQ(get_rendered_text("", *font, WHITE), line);
}

TEST_F(RenderingTest, TheCachesStayWithinTheirBudgetsDroppingTheLeastRecentlyUsed) {
  block_font font;
  auto& surfaces = shared_render_state().TEXT_CACHE;
  auto& wrapped = shared_render_state().WRAPPED_TEXT_CACHE;
  surfaces.set_byte_limit(256 * 1024);
  wrapped.set_byte_limit(8 * 1024);

  const auto kept = get_rendered_text("entry 0", font, WHITE);
  // Starts at 1 because entry 0 is already drawn and held in kept.
  for (int i = 1; i < 500; ++i) {
    const std::string text = "entry " + std::to_string(i);
    get_rendered_text(text, font, WHITE);
    corvane::get_wrapped_lines(text, font, 100);
    // The first entry stays in use, so it is never the least recently used.
    EXPECT_EQ(get_rendered_text("entry 0", font, WHITE), kept);
    ASSERT_LE(surfaces.bytes(), surfaces.byte_limit());
    ASSERT_LE(wrapped.bytes(), wrapped.byte_limit());
  }
  EXPECT_LT(surfaces.size(), 100u);
  EXPECT_GT(surfaces.size(), 10u);

  // A dropped line is drawn again exactly as before.
  const int renders = font.renders;
  // Entry 1 was used once, at the start of the loop, so it has long been dropped and costs exactly
  // one new render.
  const auto again = get_rendered_text("entry 1", font, WHITE);
  EXPECT_EQ(font.renders, renders + 1);
  EXPECT_EQ(again->w, 70);
  // A surface handed out stays valid after the cache dropped it.
  surfaces.clear();
  EXPECT_EQ(kept->w, 70);
}

}  // namespace
