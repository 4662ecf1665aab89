#include "core_standin/standin.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "common/testing/sdl_events.h"
#include "core/cipher.h"
#include "core/errors.h"
#include "core/events.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/speech.h"
#include "core/testing/fake_controller.h"
#include "core/testing/manual_clock.h"
#include "core/timer.h"
#include "core/window.h"
#include "core_standin/network.h"
#include "sdl_input.h"
#include "silent_sound.h"

namespace {

using ::testing::ElementsAre;
namespace events = common::testing;

class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_standin::install();
    core::install_clock(clock_);
    // Events still queued from before would otherwise be read by the test's first pass.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    core_standin::shutdown();
    core::install_clock(nullptr);
  }

  // A failed assertion here leaves only push; the calling test is marked as failed but runs on.
  static void push(SDL_Event event) { ASSERT_TRUE(common::testing::push_event(event)); }

  std::shared_ptr<core::testing::ManualClock> clock_ =
      std::make_shared<core::testing::ManualClock>();
};

TEST_F(StandinTest, InstallGivesTheCoreItsStateAndServices) {
  core::Globals& state = core::globals();
  EXPECT_NE(state.window, nullptr);
  ASSERT_NE(state.screen, nullptr);
  EXPECT_GT(state.screen->w, 0);
  ASSERT_NE(state.p, nullptr);
  state.p->play_stationary("menumove2.ogg", false);
  ASSERT_NE(state.n, nullptr);
  EXPECT_NO_THROW(core::writeprefs());
  EXPECT_TRUE(core::is_game_window_active());
  EXPECT_FALSE(core_standin::quit_requested());
  EXPECT_NE(core::file_service(), nullptr);

  // TearDown calls shutdown once more, so a second call has to be harmless.
  core_standin::shutdown();
  EXPECT_EQ(core::globals().window, nullptr);
  EXPECT_EQ(core::file_service(), nullptr);
  EXPECT_THROW(core::speak("nobody listens"), core::ServiceMissing);
  EXPECT_THROW(core::process_events(), core::ServiceMissing);
}

// Stands outside the fixture, whose SetUp would already have installed a working window layer.
TEST(StandinWithoutAWindow, AWindowLayerThatCannotStartRaisesTheCoresSdlError) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_THROW(core_standin::install(), core::SDLError);
  // Put back before the checks, so that later tests can open their window again.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // Nothing stays half installed.
  EXPECT_EQ(core::file_service(), nullptr);
  EXPECT_EQ(core::cipher_service(), nullptr);
  EXPECT_EQ(core::globals().window, nullptr);
}

TEST_F(StandinTest, SpeechIsWrittenLineByLineFromAnyThread) {
  ::testing::internal::CaptureStdout();
  core::speak("Main menu", false, false);
  std::vector<std::thread> speakers;
  for (int i = 0; i < 4; ++i) {
    speakers.emplace_back([] {
      // Pretranslated, so the expected line does not depend on the language or the translation
      // cache.
      for (int n = 0; n < 25; ++n) core::speak("from a worker", {.pretranslated = true});
    });
  }
  // All workers must be done before the captured output is read.
  for (auto& speaker : speakers) speaker.join();
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(out.rfind("Main menu\n", 0), 0u);
  std::string expected_tail;
  for (int i = 0; i < 100; ++i) expected_tail += "from a worker\n";
  // The first line is 10 characters with its line break. After it come 4 times 25 whole lines; a
  // line broken up by another thread would not match.
  EXPECT_EQ(out.substr(10), expected_tail);
}

TEST_F(StandinTest, SpeechTranslatesUnlessTheTextIsPretranslated) {
  core::Globals& state = core::globals();
  state.lang = "fr";
  // Puts the French text into the cache, so the first call below has a translation to find.
  state.transcache.store("Main menu", "Menu principal");
  ::testing::internal::CaptureStdout();
  core::speak("Main menu");
  core::speak("Main menu", {.pretranslated = true});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Menu principal\nMain menu\n");
}

// Tells a press, which counts in one pass, from a key being down, which lasts until its release.
TEST_F(StandinTest, APressCountsInItsOwnPassWhileTheKeyStaysDown) {
  push(events::key_down(SDLK_UP));
  push(events::key_down('a'));
  core::process_events();
  EXPECT_TRUE(core::key_pressed(core::K_UP));
  EXPECT_TRUE(core::key_pressed(core::K_UP));  // the same answer within the pass
  EXPECT_TRUE(core::key_pressed('a'));
  EXPECT_TRUE(core::key_down(core::K_UP));
  EXPECT_FALSE(core::key_pressed(core::K_DOWN));

  // An automatic repeat from SDL must not count as a new press.
  push(events::key_down(SDLK_UP, /*repeat=*/true));
  core::process_events();
  EXPECT_FALSE(core::key_pressed(core::K_UP));
  EXPECT_TRUE(core::key_down(core::K_UP));

  push(events::key_up(SDLK_UP));
  core::process_events();
  EXPECT_FALSE(core::key_down(core::K_UP));
  EXPECT_TRUE(core::key_down('a'));
  // Releasing one key leaves the other in the list.
  EXPECT_THAT(core::globals().keys_held, ElementsAre('a'));
}

TEST_F(StandinTest, KeyHoldingFiresAtThePressThenAtTheRepeatPace) {
  push(events::key_down(SDLK_DOWN));
  std::vector<bool> fired;
  // Advances, not times: the passes run at 0, 250, 499, 500, 550, 600 and 700 ms. That puts one
  // pass just before the end of the delay and one exactly on it.
  const std::int64_t steps[] = {0, 250, 249, 1, 50, 50, 100};
  for (std::int64_t step : steps) {
    clock_->advance(step);
    core::process_events();
    fired.push_back(core::key_holding(core::K_DOWN));
  }
  // Down at 0; the delay ends at 500, then every 100 ms.
  EXPECT_THAT(fired, ElementsAre(true, false, false, true, false, true, true));

  // A closing prompt empties keys_held: the key no longer counts as down or repeats.
  core::globals().keys_held.clear();
  // Long enough for a repeat to be due, so only the emptied list can keep the key quiet.
  clock_->advance(1000);
  core::process_events();
  EXPECT_FALSE(core::key_down(core::K_DOWN));
  EXPECT_FALSE(core::key_holding(core::K_DOWN));
}

TEST_F(StandinTest, WindowFocusFollowsTheWindowEvents) {
  push(events::window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  core::process_events();
  EXPECT_FALSE(core::is_game_window_active());
  bool seen_from_thread = true;
  // The focus state must be readable from other threads too; join makes the result visible here.
  std::thread([&] { seen_from_thread = core::is_game_window_active(); }).join();
  EXPECT_FALSE(seen_from_thread);

  push(events::window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  core::process_events();
  EXPECT_TRUE(core::is_game_window_active());
}

// A pass must share out one queue: the key and focus events still reach their own readers while
// both controllers receive the button.
TEST_F(StandinTest, ControllersGetTheirEventsWithoutTakingTheOthers) {
  auto in_sticks = std::make_shared<core::testing::FakeController>();
  auto menu_stick = std::make_shared<core::testing::FakeController>();
  core::globals().sticks = {in_sticks};
  core::globals().stick = menu_stick;

  push(events::key_down(SDLK_RETURN));
  push(events::button_down(3));
  push(events::window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  core::process_events();

  EXPECT_TRUE(core::key_pressed(core::K_RETURN));
  EXPECT_FALSE(core::is_game_window_active());
  for (const auto& controller : {in_sticks, menu_stick}) {
    EXPECT_EQ(controller->updates, 1);
    ASSERT_TRUE(controller->last_events.has_value());
    // Of the three events pushed, only the button event is passed on.
    ASSERT_EQ(controller->last_events->size(), 1u);
    EXPECT_EQ((*controller->last_events)[0].type, static_cast<Uint32>(SDL_JOYBUTTONDOWN));
  }

  // Every pass updates them, with or without events; a stick in sticks only once.
  core::globals().stick = in_sticks;
  core::process_events();
  EXPECT_EQ(in_sticks->updates, 2);
  // The list is replaced in each pass, so the earlier button event is gone.
  EXPECT_TRUE(in_sticks->last_events->empty());
}

TEST_F(StandinTest, ClosingTheWindowIsRemembered) {
  push(events::quit_event());
  core::process_events();
  EXPECT_TRUE(core_standin::quit_requested());
}

// A gesture can be asked about repeatedly within its pass and is gone after the next one.
TEST_F(StandinTest, GesturesCountForTheirPass) {
  push(events::finger_event(SDL_FINGERDOWN, 1, 0.8f, 0.5f));
  push(events::finger_event(SDL_FINGERDOWN, 2, 0.8f, 0.6f));
  push(events::finger_event(SDL_FINGERMOTION, 1, 0.5f, 0.5f));
  push(events::finger_event(SDL_FINGERUP, 1, 0.3f, 0.5f));
  push(events::finger_event(SDL_FINGERUP, 2, 0.3f, 0.6f));
  core::process_events();
  EXPECT_TRUE(core::is_swiped_left(2));
  EXPECT_TRUE(core::is_swiped_left(2));
  // Without an argument the question is not about two fingers, so this swipe must not match.
  EXPECT_FALSE(core::is_swiped_left());
  EXPECT_FALSE(core::is_swiped_up(2));

  core::process_events();
  EXPECT_FALSE(core::is_swiped_left(2));

  // Both taps arrive in a single pass, with no clock advance between them.
  for (int tap = 0; tap < 2; ++tap) {
    push(events::finger_event(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    push(events::finger_event(SDL_FINGERUP, 7, 0.5f, 0.5f));
  }
  core::process_events();
  EXPECT_TRUE(core::is_direct_double_tapped());
}

TEST_F(StandinTest, SoundsKeepWhatCallersReadBack) {
  auto music = core::sound();
  EXPECT_EQ(music->player(), nullptr);
  music->load("menumusic.ogg");
  ASSERT_NE(music->player(), nullptr);
  // Loading makes a player but does not start it.
  EXPECT_FALSE(music->player()->playing());
  music->set_volume(-12);
  music->player()->set_stationary(true);
  music->play_looped();

  auto intro = core::Sound();
  intro->load("intro.ogg");
  intro->play();
  EXPECT_TRUE(intro->player()->playing());

  // Exactly the limit, which already counts as over: the one-shot intro has ended while the looped
  // music plays on.
  clock_->advance(core_standin::ONE_SHOT_MS);
  EXPECT_FALSE(intro->player()->playing());
  EXPECT_TRUE(music->player()->playing());
  EXPECT_EQ(music->volume(), -12);
  EXPECT_TRUE(music->player()->stationary());
  // The silent fade takes no time, so the player has stopped by the next line.
  music->fade(false);
  EXPECT_FALSE(music->player()->playing());

  auto nothing = core::sound();
  nothing->load("");
  EXPECT_EQ(nothing->player(), nullptr);
  nothing->play();  // nothing to play, nothing fails

  core::listener()->_set_gain(1e-08);
  // The cast reaches gain(), which SilentListener adds for reading the value back.
  auto listener = std::dynamic_pointer_cast<core_standin::SilentListener>(core::listener());
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->gain(), 1e-08);
  EXPECT_NE(core::SoundPool(25), nullptr);
}

// Sends once through the core's function and once through the object in the globals; both must
// land in the same record, in the order sent.
TEST_F(StandinTest, CommandsForTheServerAreRecorded) {
  core::send_reliable(0, "xplay category", 0);
  core::globals().n->send_reliable(0, "hello there", 1);
  auto network = std::dynamic_pointer_cast<core_standin::RecordingNetwork>(core::globals().n);
  ASSERT_NE(network, nullptr);
  const auto sent = network->sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, "xplay category");
  EXPECT_EQ(sent[1].text, "hello there");
  EXPECT_EQ(sent[1].flag, 1);
}

}  // namespace
