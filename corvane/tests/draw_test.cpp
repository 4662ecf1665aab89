/*
 * Checks what the menu paints by reading single pixels back from an off-screen surface. The
 * fixture sets by hand the layout values a run would work out, so the tests call draw() or
 * _update_scroll() directly, with no event loop. Besides pixels, they read the state a draw leaves
 * in the menu: the dirty mark and the number of rows that fitted, which scrolling then relies on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/screen.h"
#include "corvane/errors.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using corvane::item_name;
using corvane::menu;
using corvane::rgb;
using corvane_test::BLACK;
using corvane_test::block_font;
using corvane_test::MenuTest;
using corvane_test::pixel_at;
using corvane_test::RED;
using corvane_test::WHITE;

// A 400x300 screen laid out as a run lays it out, with a block font 20 px tall whose bytes are
// 10 px wide: title_y 15, list_top_y 75, list_bottom_y 270, item_height 24, list_left_x 60.
class DrawTest : public MenuTest {
 protected:
  void SetUp() override {
    // The base SetUp must come first: it drops the shared drawing state, and the block fonts set
    // below would go with it.
    MenuTest::SetUp();
    surface = use_screen(400, 300);
    font = &use_block_fonts(20, 10);
    m.screen = core::surface_screen(surface);
    m.title_y = 15;
    m.list_top_y = 75;
    m.list_bottom_y = 270;
    m.item_height = 24;
    m.list_left_x = 60;
  }

  void add_entries(int count) {
    for (int i = 0; i < count; ++i) m.add_item_tts("Entry " + std::to_string(i), item_name{i});
  }

  SDL_Surface* surface = nullptr;
  block_font* font = nullptr;
  // Constructed after the base class's fake core and destroyed before it, which matters because a
  // new menu asks the core for a sound pool.
  menu m;
};

// With a title the rows hang from its bottom, not from list_top_y: 15 + 20 = 35, first row 35 + 24
// = 59, second 83. A row paints 20 of its 24 px, so 79 to 82 stay background.
TEST_F(DrawTest, TheTitleIsCentredAndTheRowsFollowItOneItemHeightApart) {
  m.title = "Hi";  // 20 px wide: left edge 200 - 10
  add_entries(2);
  m.position = 0;
  m.draw();

  EXPECT_EQ(pixel_at(surface, 190, 15), WHITE);
  EXPECT_EQ(pixel_at(surface, 209, 34), WHITE);
  EXPECT_EQ(pixel_at(surface, 189, 15), BLACK);
  EXPECT_EQ(pixel_at(surface, 210, 15), BLACK);
  EXPECT_EQ(pixel_at(surface, 190, 35), BLACK);
  // First row: below the title's bottom (35) by item_height, so at 59; the focused row is red.
  EXPECT_EQ(pixel_at(surface, 60, 59), RED);
  EXPECT_EQ(pixel_at(surface, 60, 58), BLACK);
  EXPECT_EQ(pixel_at(surface, 59, 59), BLACK);
  EXPECT_EQ(pixel_at(surface, 60 + 69, 78), RED);  // "Entry 0" is 70 px wide
  EXPECT_EQ(pixel_at(surface, 60 + 70, 78), BLACK);
  EXPECT_EQ(pixel_at(surface, 60, 83), WHITE);
  EXPECT_EQ(pixel_at(surface, 60, 82), BLACK);
  EXPECT_FALSE(m.dirty);
  EXPECT_EQ(m.actual_items_fitting_on_screen, 2);
}

TEST_F(DrawTest, WithoutATitleTheRowsStartAtTheListTop) {
  add_entries(1);
  for (const std::optional<std::string>& title :
       {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    m.title = title;
    m.draw();
    EXPECT_EQ(pixel_at(surface, 60, 75), WHITE);
    EXPECT_EQ(pixel_at(surface, 60, 74), BLACK);
  }
}

// The title "prevmenu" is a marker, not a text to show: draw() replaces it in the menu itself with
// last_intro, or with no title when there is none.
TEST_F(DrawTest, AReopenedMenuShowsItsLastIntroAsTitle) {
  add_entries(1);
  m.title = "prevmenu";
  m.last_intro = "Hi";
  m.draw();
  EXPECT_EQ(m.title, "Hi");
  EXPECT_EQ(pixel_at(surface, 190, 15), WHITE);

  // Before any intro there is no title to show.
  menu fresh;
  fresh.screen = m.screen;
  fresh.list_top_y = 75;
  fresh.list_left_x = 60;
  fresh.item_height = 24;
  fresh.list_bottom_y = 270;
  fresh.add_item_tts("Only", item_name{});
  fresh.title = "prevmenu";
  fresh.draw();
  EXPECT_FALSE(fresh.title.has_value());
  EXPECT_EQ(pixel_at(surface, 60, 75), WHITE);
}

// A row counts if its text ends at most 10 px, half the font height, below list_bottom_y. The row
// ending at 263 is therefore admitted by 253 and refused by 252; for 500 the last row is at 483,
// since the next would end at 527.
TEST_F(DrawTest, ARowMayOverhangTheBottomByHalfALine) {
  // Rows start at 75, 99, ..., 243, 267; the row at 243 ends at 263.
  struct Case {
    int list_bottom_y;
    int rows;
  };
  const Case cases[] = {{253, 8}, {252, 7}, {270, 8}, {500, 18}};
  for (const Case& c : cases) {
    m.reset(false);
    add_entries(20);
    m.list_bottom_y = c.list_bottom_y;
    m.draw();
    EXPECT_EQ(m.actual_items_fitting_on_screen, c.rows) << c.list_bottom_y;
    const int last_top = 75 + (c.rows - 1) * 24;
    // The surface is 300 px high, so for the bottom of 500 these reads would fall outside its
    // pixels.
    if (last_top + 24 < 300) {
      EXPECT_EQ(pixel_at(surface, 60, last_top), WHITE) << c.list_bottom_y;
      EXPECT_EQ(pixel_at(surface, 60, last_top + 24), BLACK) << c.list_bottom_y;
    }
  }
}

// Two words would need 71 bytes, 710 px, hence twenty lines of 20 px. A line starting above the
// bottom is drawn whole, so ten are (75 + 9 * 20 = 255); the cut ones are not even rendered, and
// the later entries get no row.
TEST_F(DrawTest, AnEntryTallerThanTheListIsDrawnAloneDownToTheBottom) {
  // Twenty words of 35 bytes (350 px) at a wrap width of 360: one word per line.
  std::string text;
  for (int i = 0; i < 20; ++i) text += (i ? " " : "") + std::string(35, 'a' + i);
  m.add_item_tts(text, item_name{});
  add_entries(3);
  m.draw();
  EXPECT_EQ(m.actual_items_fitting_on_screen, 1);
  // Lines at 75, 95, ..., 255 (not below 270); the one at 275 is cut.
  EXPECT_EQ(pixel_at(surface, 60, 255), WHITE);
  EXPECT_EQ(pixel_at(surface, 60, 274), WHITE);
  EXPECT_EQ(pixel_at(surface, 60, 275), BLACK);
  EXPECT_EQ(font->renders, 10);
}

TEST_F(DrawTest, ColoursFollowFocusAndEnabledAndTheBackgroundFillsTheScreen) {
  m.bg_color = {0, 0, 60};
  m.text_color = {1, 2, 3};
  m.highlight_color = {4, 5, 6};
  m.disabled_color = {7, 8, 9};
  m.add_item_tts("Plain", item_name{});
  m.add_item_tts("Focused", item_name{});
  m.add_item_tts("Off", item_name{}, false);
  m.position = 1;
  m.draw();
  EXPECT_EQ(pixel_at(surface, 60, 75), (rgb{1, 2, 3}));
  EXPECT_EQ(pixel_at(surface, 60, 99), (rgb{4, 5, 6}));
  EXPECT_EQ(pixel_at(surface, 60, 123), (rgb{7, 8, 9}));
  EXPECT_EQ(pixel_at(surface, 399, 299), (rgb{0, 0, 60}));

  m.position = 2;  // a focused disabled entry keeps the disabled colour
  m.draw();
  EXPECT_EQ(pixel_at(surface, 60, 99), (rgb{1, 2, 3}));
  EXPECT_EQ(pixel_at(surface, 60, 123), (rgb{7, 8, 9}));
}

// The name is 66 bytes, 660 px, against a wrap width of 360. Zero measurements show that wrapping
// was not even tried.
TEST_F(DrawTest, ASoundEntryShowsItsFileNameOnOneUnwrappedLine) {
  const std::string file = "sounds/a very long file name that is far wider than the screen.ogg";
  m.add_item(file, item_name{});
  m.draw();
  EXPECT_THAT(font->rendered, ::testing::ElementsAre(file));
  EXPECT_EQ(font->measures, 0);
}

TEST_F(DrawTest, EmptyOrScrolledPastMenusCountOneRow) {
  m.draw();
  EXPECT_EQ(m.actual_items_fitting_on_screen, 1);
  add_entries(3);
  // An offset equal to the entry count leaves no row to draw; the count falls back to 1 and the
  // old 5 must not survive.
  m.view_offset = 3;
  m.actual_items_fitting_on_screen = 5;
  m.draw();
  EXPECT_EQ(m.actual_items_fitting_on_screen, 1);
}

TEST_F(DrawTest, WithoutAScreenNothingIsDrawnAndWithoutFontsDrawingFails) {
  add_entries(1);
  m.screen = nullptr;
  m.draw();
  EXPECT_TRUE(m.dirty);
  EXPECT_EQ(font->renders, 0);

  m.screen = core::surface_screen(surface);
  corvane::reset_render_state();
  EXPECT_THROW(m.draw(), corvane::not_prepared_error);
  EXPECT_TRUE(m.dirty);
}

// Wrapped lines and rendered texts must be kept between draws, so neither counter may move while
// nothing has changed.
TEST_F(DrawTest, ARedrawMeasuresAndRendersNothingNew) {
  m.title = "A title of some words";
  add_entries(8);
  m.position = 3;
  m.draw();
  const int measures = font->measures;
  const int renders = font->renders;
  m.draw();
  m.draw();
  EXPECT_EQ(font->measures, measures);
  EXPECT_EQ(font->renders, renders);
}

// The offset moves just far enough: focus 7 with 4 rows gives 7 - 4 + 1 = 4, then focus 2 lies
// above the view and pulls it to 2. Each step starts from the offset the last one left, and dirty
// is set even where that offset stays.
TEST_F(DrawTest, ScrollingKeepsTheFocusAmongTheRowsShown) {
  struct Step {
    int position;
    int view_offset;
  };
  add_entries(10);
  m.actual_items_fitting_on_screen = 4;
  const Step steps[] = {{7, 4}, {2, 2}, {9, 6}, {-1, 0}, {0, 0}, {5, 2}};
  for (const Step& s : steps) {
    m.position = s.position;
    m.dirty = false;
    m._update_scroll();
    EXPECT_EQ(m.view_offset, s.view_offset) << s.position;
    EXPECT_TRUE(m.dirty);
  }

  // Everything fits, or there is no screen: back to the top, and nothing to redraw.
  menu small;
  small.screen = m.screen;
  for (int i = 0; i < 3; ++i) small.add_item_tts("x", item_name{});
  small.actual_items_fitting_on_screen = 4;
  small.view_offset = 2;
  small.position = 2;
  small.dirty = false;
  small._update_scroll();
  EXPECT_EQ(small.view_offset, 0);
  EXPECT_FALSE(small.dirty);

  m.screen = nullptr;
  m.view_offset = 5;
  m.position = 9;
  m.dirty = false;
  m._update_scroll();
  EXPECT_EQ(m.view_offset, 0);
  EXPECT_FALSE(m.dirty);
}

TEST_F(DrawTest, TheBuiltInFontDrawsTheFocusedRowRedAndTheOthersWhite) {
  // This frees the fixture's 400x300 surface, so from here on pixels may be read from big alone.
  SDL_Surface* big = use_screen(800, 600);
  auto font_obj = corvane::open_builtin_font(36);
  corvane::shared_render_state().font = font_obj;
  corvane::shared_render_state().title_font = corvane::open_builtin_font(36);
  menu real;
  real.screen = core::surface_screen(big);
  real.title = "Main menu";
  real.title_y = 30;
  real.list_top_y = 150;
  real.list_bottom_y = 540;
  real.item_height = font_obj->height() + 9;
  real.list_left_x = 120;
  real.add_item_tts("Start game", item_name{});
  real.add_item_tts("Options", item_name{});
  real.position = 1;
  real.draw();

  // Glyph shapes are not exact as blocks are, so this counts the pixels of one exact colour across
  // a band; the 9 px between rows keep the bands apart.
  auto count_in_band = [&](int top, int bottom, rgb color) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 800; ++x) n += pixel_at(big, x, y) == color ? 1 : 0;
    }
    return n;
  };
  const int title_bottom = 30 + font_obj->height();
  const int row0 = title_bottom + real.item_height;
  const int row1 = row0 + real.item_height;
  EXPECT_GT(count_in_band(30, title_bottom, WHITE), 50);
  EXPECT_GT(count_in_band(row0, row0 + font_obj->height(), WHITE), 50);
  EXPECT_EQ(count_in_band(row0, row0 + font_obj->height(), RED), 0);
  EXPECT_GT(count_in_band(row1, row1 + font_obj->height(), RED), 50);
  EXPECT_EQ(count_in_band(row1, row1 + font_obj->height(), WHITE), 0);
}

}  // namespace
