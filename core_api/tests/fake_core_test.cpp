/*
 * Checks the fake core through the same core functions that game code calls, then looks at what
 * the fakes recorded. Each test creates its own FakeCore, which installs the fakes and removes
 * them when it goes out of scope. Together the tests pin down the wording and order of the log,
 * the rules for scripted input and time, the effects of scripted failures, and the state left
 * behind after teardown. Changing a log format in a fake will break the expectations here.
 */
#include "core/testing/fake_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/cipher.h"
#include "core/events.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/speech.h"
#include "core/timer.h"
#include "core/window.h"

namespace {

using core::testing::FakeCore;
using core::testing::InputPass;
using ::testing::ElementsAre;

// Mixes calls to many services to show that their entries land in one list in call order. The
// strings also fix the format: defaults are left out, and numbers appear in short form, such as
// -10 and 1e-08.
TEST(FakeCore, OneLogHoldsTheOrderOfEveryCoreCall) {
  FakeCore core;
  core::globals().mastervolume = 0.9;

  core::speak("game sounds muted");
  core::listener()->_set_gain(core::globals().mastervolume);
  core::writeprefs();
  core::globals().p->play_stationary("menumove2.ogg", false);
  auto music = core::sound();
  music->load("music.ogg");
  music->set_volume(-10);
  music->player()->set_stationary(true);
  music->play_looped();
  auto pool = core::SoundPool(25);
  pool->play_stationary("click.ogg", false);
  core::speak("Main menu", false, false);
  core::speak("Hauptmenü", {.pretranslated = true});
  core::send_reliable(0, "xplay category", 0);
  core::listener()->_set_gain(1e-08);

  EXPECT_THAT(core.calls(),
              ElementsAre("speak(game sounds muted)", "listener._set_gain(0.9)", "writeprefs()",
                          "p.play_stationary(menumove2.ogg, false)", "sound() -> sound#1",
                          "sound#1.load(music.ogg)", "sound#1.volume = -10",
                          "sound#1.player.stationary = true", "sound#1.play_looped()",
                          "SoundPool(25) -> pool#1", "pool#1.play_stationary(click.ogg, false)",
                          "speak(Main menu, false, false)", "speak(Hauptmenü, pretranslated)",
                          "n.send_reliable(0, xplay category, 0)", "listener._set_gain(1e-08)"));
  // The callback in the globals both logs and counts.
  EXPECT_EQ(core.writeprefs_calls(), 1);
  EXPECT_EQ(core.listener().gain(), 1e-08);
  EXPECT_THAT(core.pool().played(), ElementsAre("menumove2.ogg"));
}

TEST(FakeCore, ScriptedFailuresAndMissingPlayers) {
  FakeCore core;
  core.sound().refuse_file("missing.ogg");
  auto intro = core::Sound();
  intro->load("missing.ogg");
  EXPECT_EQ(intro->player(), nullptr);

  // make_sound() leaves no entry in the log, so "mus" first appears there with its fade.
  auto music = core.sound().make_sound("mus");
  music->fail_fade(true);
  EXPECT_THROW(music->fade(false), std::runtime_error);

  core.network().fail_sends("connection lost");
  EXPECT_THROW(core::send_reliable(0, "adminlog_load_more", 0), std::runtime_error);
  core.network().fail_sends(std::nullopt);
  core::send_reliable(0, "useitem rope", 0);
  // Both sends are in the log below, but only the one that succeeded is listed as sent.
  EXPECT_THAT(core.network().sent(), ElementsAre(core::testing::SentCommand{0, "useitem rope", 0}));
  EXPECT_THAT(core.calls(),
              ElementsAre("Sound() -> sound#1", "sound#1.load(missing.ogg)", "mus.fade(false)",
                          "n.send_reliable(0, adminlog_load_more, 0)",
                          "n.send_reliable(0, useitem rope, 0)"));
}

// Answers belong to the pass, not to the question: asking twice does not use up a key press.
TEST(FakeCore, EachPassAnswersTheSameUntilTheNextPump) {
  FakeCore core;
  core.input().script({
      {.pressed = {core::K_DOWN}, .down = {core::K_LSHIFT}},
      {.holding = {core::K_DOWN}, .swipes = {{core::Swipe::up, 2}}, .window_active = false},
      {.double_tap = true},
  });

  core::process_events();
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_TRUE(core::key_pressed(core::K_DOWN));
    // True although the script lists the key only as pressed, because a press is added to the down
    // and holding sets.
    EXPECT_TRUE(core::key_holding(core::K_DOWN));
    EXPECT_TRUE(core::key_down(core::K_DOWN));
    EXPECT_TRUE(core::key_down(core::K_LSHIFT));
    EXPECT_FALSE(core::key_down(core::K_RSHIFT));
  }
  EXPECT_TRUE(core::is_game_window_active());

  core::process_events();
  EXPECT_FALSE(core::key_pressed(core::K_DOWN));
  EXPECT_TRUE(core::key_holding(core::K_DOWN));
  // The second pass does not list the key, and each pass replaces the held keys as a whole.
  EXPECT_FALSE(core::key_down(core::K_LSHIFT));
  EXPECT_TRUE(core::is_swiped_up(2));
  // Without an argument the call asks about another form of swipe, so the scripted form 2 does not
  // match.
  EXPECT_FALSE(core::is_swiped_up());
  EXPECT_FALSE(core::is_game_window_active());

  core::process_events();
  EXPECT_TRUE(core::is_direct_double_tapped());
  EXPECT_FALSE(core::is_swiped_up(2));
  EXPECT_FALSE(core::is_game_window_active());  // holds until a pass changes it
  // All three scripted passes have been taken from the queue.
  EXPECT_EQ(core.input().passes_left(), 0u);
}

TEST(FakeCore, PassesMoveTheClockAndTheStickHat) {
  FakeCore core;
  core.attach_stick();
  core.input().set_pass_duration(16);
  core.input().script(
      {{.hat = core::HatValue{0, 1}}, {.advance_ms = 200}, {.hat = core::HatValue{0, 0}}});
  // Created after the fake clock is installed and before the first pass, so it measures exactly
  // the scripted time.
  core::timer t;

  core::process_events();
  EXPECT_EQ(core::globals().stick->get_hat(0), (core::HatValue{0, 1}));
  EXPECT_EQ(t.elapsed(), 16);
  core::process_events();
  // This pass names no hat, so the value from the first one stays.
  EXPECT_EQ(core::globals().stick->get_hat(0), (core::HatValue{0, 1}));
  // The second pass adds its own 200 to the fixed 16: 16 + 16 + 200 = 232.
  EXPECT_EQ(t.elapsed(), 232);
  core::process_events();
  EXPECT_EQ(core::globals().stick->get_hat(0), (core::HatValue{0, 0}));
  // Each pass updates the attached stick once, whether or not it moved the hat.
  EXPECT_EQ(core.fake_stick().updates, 3);
}

TEST(FakeCore, ALoopPastTheEndOfTheScriptFailsInsteadOfHanging) {
  FakeCore core;
  core.input().set_idle_pass_limit(10);
  core.input().script({{.pressed = {core::K_UP}}});
  auto wait_for_enter = [] {
    // Waits for a key that the script never presses, which without the limit would loop forever.
    do core::process_events();
    while (!core::key_pressed(core::K_RETURN));
  };
  EXPECT_THROW(wait_for_enter(), core::testing::ScriptExhausted);
  // One scripted pass plus the ten idle ones allowed; the call that throws is not counted as run.
  EXPECT_EQ(core.input().passes_run(), 11);
  // The idle count is not reset by the exception, so further calls keep throwing.
  EXPECT_THROW(core::process_events(), core::testing::ScriptExhausted);

  // More script lets the loop go on.
  core.input().script({{.pressed = {core::K_RETURN}}});
  // script() sets the idle count back to zero, and the new pass holds the awaited key.
  EXPECT_NO_THROW(wait_for_enter());
}

// Four threads speak 50 lines each, so a lost entry would show up as fewer than 200 in the speech
// list or the log.
TEST(FakeCore, SpeechAndWindowAreSafeFromOtherThreads) {
  FakeCore core;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([] {
      for (int n = 0; n < 50; ++n) {
        core::speak("line");
        (void)core::is_game_window_active();
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(core.speech().texts().size(), 200u);
  // Asking about the window adds nothing to the log, so only the speech is counted.
  EXPECT_EQ(core.calls().size(), 200u);
}

TEST(FakeCore, FileAndCipherCallsJoinTheOneLog) {
  FakeCore core;
  // Placed directly in the fake, so the setup leaves no entry in the log.
  core.files().set("lang/xx.lng", core::testing::fake_enciphered("Hallo", "key"));

  core::speak("loading");
  core::file_decrypt("lang/xx.lng", "key");
  EXPECT_EQ(core::file_get_contents("lang/xx.lng"), "Hallo");
  // Eight characters, which the log shows as "8 bytes" instead of the text.
  core::file_put_contents("prefs.txt", "volume=1");
  core::file_encrypt("lang/xx.lng", "key");
  EXPECT_TRUE(core::file_exists("prefs.txt"));
  // From here on decryption fails, and the file stays in the enciphered form that the previous
  // call restored.
  core.cipher().fail("file_decrypt", "damaged");
  EXPECT_THROW(core::file_decrypt("lang/xx.lng", "key"), core::CipherError);
  core.files().fail("file_put_contents", "disk full");
  EXPECT_THROW(core::file_put_contents("prefs.txt", ""), core::FileError);

  EXPECT_THAT(core.calls(),
              ElementsAre("speak(loading)", "file_decrypt(lang/xx.lng, key)",
                          "file_get_contents(lang/xx.lng, r, utf-8)",
                          "file_put_contents(prefs.txt, 8 bytes)", "file_encrypt(lang/xx.lng, key)",
                          "file_exists(prefs.txt)", "file_decrypt(lang/xx.lng, key)",
                          "file_put_contents(prefs.txt, 0 bytes)"));
  // The failed write of an empty text is logged but did not replace the earlier contents.
  EXPECT_EQ(core.files().contents("prefs.txt"), "volume=1");
  EXPECT_EQ(core.files().contents("lang/xx.lng"), core::testing::fake_enciphered("Hallo", "key"));
}

// The inner scope ends the fake core's life, so the checks after it see what the destructor leaves
// behind.
TEST(FakeCore, LeavingUninstallsTheFakesAndResetsTheState) {
  {
    FakeCore core;
    core::globals().should_translate = true;
    core::globals().keys_held = {core::K_UP};
  }
  EXPECT_FALSE(core::globals().should_translate);
  EXPECT_TRUE(core::globals().keys_held.empty());
  EXPECT_EQ(core::globals().p, nullptr);
  EXPECT_THROW(core::speak("hello"), core::ServiceMissing);
  EXPECT_THROW(core::sound(), core::ServiceMissing);
  EXPECT_THROW(core::key_pressed(core::K_UP), core::ServiceMissing);
  EXPECT_THROW(core::is_game_window_active(), core::ServiceMissing);
  // Sending and writing preferences go through the globals, so it is the reset state that makes
  // these two throw.
  EXPECT_THROW(core::send_reliable(0, "useitem rope", 0), core::ServiceMissing);
  EXPECT_THROW(core::writeprefs(), core::ServiceMissing);
  EXPECT_THROW(core::file_exists("prefs.txt"), core::ServiceMissing);
  EXPECT_THROW(core::file_decrypt("lang/xx.lng", "key"), core::ServiceMissing);
}

// SDL gives keys without a character the scancode plus 0x40000000, so the up arrow, scancode 0x52,
// becomes 0x40000052. Return and Escape use their ASCII values.
TEST(KeyCodes, CarrySdlValues) {
  EXPECT_EQ(core::K_RETURN, '\r');
  EXPECT_EQ(core::K_ESCAPE, 27);
  EXPECT_EQ(core::K_UP, 0x40000052);
  EXPECT_EQ(core::K_LSHIFT, 0x400000E1);
  EXPECT_EQ(core::K_KP_ENTER, 0x40000058);
}

}  // namespace
