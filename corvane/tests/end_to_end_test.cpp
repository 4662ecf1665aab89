#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/globals.h"
#include "core_standin/standin.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using corvane::item_name;
using corvane::menu;
using ::testing::HasSubstr;

void push_key(Uint32 type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The whole road on the stand-in core: a real (dummy-driver) window, key presses through SDL's
// own event queue, speech on standard output, the menu drawn on the window's surface.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    corvane::reset_render_state();
    core_standin::install();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    corvane::reset_render_state();
    core_standin::shutdown();
  }
};

TEST_F(EndToEndTest, KeysPushedIntoSdlMoveTheFocusAndChoose) {
  menu m;
  m.add_item_tts("New game", item_name{std::string("new")});
  m.add_item_tts("Options", item_name{std::string("options")});
  m.add_item_tts("Quit", item_name{std::string("quit")});

  // One key a pass, pressed and released, as a player would.
  std::deque<SDL_Keycode> keys{SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_q, SDLK_RETURN};
  int lit_pixels = -1;
  m.callback2 = [&] {
    if (lit_pixels < 0) {
      SDL_Surface* surface = SDL_GetWindowSurface(core::globals().window);
      lit_pixels = 0;
      for (int y = 0; y < surface->h; y += 2) {
        for (int x = 0; x < surface->w; x += 2) {
          lit_pixels += corvane_test::pixel_at(surface, x, y) != corvane_test::BLACK;
        }
      }
    }
    if (keys.empty()) return;
    push_key(SDL_KEYDOWN, keys.front());
    push_key(SDL_KEYUP, keys.front());
    keys.pop_front();
  };

  ::testing::internal::CaptureStdout();
  const corvane::run_result result = m.run("Main menu");
  const std::string spoken = ::testing::internal::GetCapturedStdout();

  ASSERT_TRUE(std::holds_alternative<int>(result));
  EXPECT_EQ(std::get<int>(result), 3);
  EXPECT_EQ(m.get_item_name(std::get<int>(result)), item_name{std::string("quit")});
  EXPECT_EQ(spoken, "Main menu\nNew game\nOptions\nQuit\nOptions\nQuit\n");
  EXPECT_GT(lit_pixels, 100);  // the first pass drew title and entries

  // The choice left the window cleared.
  SDL_Surface* surface = SDL_GetWindowSurface(core::globals().window);
  EXPECT_EQ(corvane_test::pixel_at(surface, surface->w / 2, surface->h / 10), corvane_test::BLACK);
}

}  // namespace
