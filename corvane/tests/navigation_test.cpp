/*
 * Drives the focus with cycle() and cycle_jump(), where direction 1 is up and 2 is down, and
 * checks what the player would hear. The fake core writes sounds, speech, network sends and event
 * pumping into one call log, so comparing the whole log checks order and silence as well as
 * content. The last tests cover the helpers for music, the controller hat and the shift keys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/globals.h"
#include "core/screen.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using corvane::item_name;
using corvane::menu;
using corvane::menu_options;
using corvane_test::MenuTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string CLICK = "pool.play_stationary(click.ogg, false)";
const std::string EDGE = "pool.play_stationary(edge.ogg, false)";
const std::string WRAP = "pool.play_stationary(wrap.ogg, false)";

// Entries are translated when they are added, so the menu speaks them marked as pretranslated;
// ordinary speech is logged without the mark.
std::string spoken(const std::string& text) { return "speak(" + text + ", pretranslated)"; }

class NavigationTest : public MenuTest {
 protected:
  // A menu of the given entries "A", "B", ... with click, edge and wrap sounds.
  menu& make(int entries, bool wrap = false) {
    // Destroys the menu of the previous call, so a reference from an earlier make() must not be
    // used after this.
    menu_ = std::make_unique<menu>(menu_options::named({{"click_sound", std::string("click.ogg")},
                                                        {"edge_sound", std::string("edge.ogg")},
                                                        {"wrap_sound", std::string("wrap.ogg")},
                                                        {"wrap", wrap}}));
    for (int i = 0; i < entries; ++i) {
      menu_->add_item_tts(std::string(1, static_cast<char>('A' + i)), item_name{i});
    }
    // A pool of a fixed name, so that every menu's sounds read alike in the log.
    menu_->pool = core.sound().make_pool("pool");
    // Has to come last, since building the menu logs its own pool request.
    core.clear_calls();
    return *menu_;
  }

  std::unique_ptr<menu> menu_;
};

TEST_F(NavigationTest, FromNoFocusUpTakesTheLastEntryAndDownTheFirst) {
  menu& m = make(3);
  m.cycle(1);
  EXPECT_EQ(m.position, 2);
  m.position = -1;
  m.cycle(2);
  EXPECT_EQ(m.position, 0);
  EXPECT_THAT(core.calls(), ElementsAre(CLICK, spoken("C"), CLICK, spoken("A")));
}

// A stop at an end gives the edge sound alone, with no click or speech, and the next real move
// clears at_edge. A wrap plays its sound before the usual click and speech.
TEST_F(NavigationTest, AtAnEndTheFocusStopsWithTheEdgeSoundOrWraps) {
  menu& m = make(3);
  m.position = 0;
  m.cycle(1);
  EXPECT_EQ(m.position, 0);
  EXPECT_TRUE(m.at_edge);
  m.cycle(2);
  EXPECT_FALSE(m.at_edge);
  m.position = 2;
  m.cycle(2);
  EXPECT_EQ(m.position, 2);
  EXPECT_THAT(core.calls(), ElementsAre(EDGE, CLICK, spoken("B"), EDGE));

  menu& w = make(3, true);
  w.position = 0;
  w.cycle(1);
  EXPECT_EQ(w.position, 2);
  w.cycle(2);
  EXPECT_EQ(w.position, 0);
  EXPECT_THAT(core.calls(), ElementsAre(WRAP, CLICK, spoken("C"), WRAP, CLICK, spoken("A")));
}

// The first move up from the top sends the request and is not an edge; loading_more then makes
// later ones ordinary edges. The flag stays set even when the send fails, which is why the failing
// log shows one request but two edge sounds.
TEST_F(NavigationTest, TheAdminLogAsksForOlderEntriesOnceAtItsTop) {
  menu& m = make(3);
  m.sndtxt = "adminlog";
  m.position = 0;
  m.cycle(1);
  EXPECT_TRUE(m.loading_more);
  EXPECT_FALSE(m.at_edge);
  m.cycle(1);
  EXPECT_TRUE(m.at_edge);
  EXPECT_THAT(core.calls(), ElementsAre("n.send_reliable(0, adminlog_load_more, 0)", EDGE));

  // A failed request ends the move as an ordinary edge, and is not repeated.
  menu& failing = make(3);
  failing.sndtxt = "adminlog";
  failing.position = 0;
  core.network().fail_sends("connection lost");
  failing.cycle(1);
  failing.cycle(1);
  EXPECT_TRUE(failing.loading_more);
  EXPECT_THAT(core.calls(), ElementsAre("n.send_reliable(0, adminlog_load_more, 0)", EDGE, EDGE));

  // With wrap the request is never sent.
  menu& wrapping = make(3, true);
  wrapping.sndtxt = "adminlog";
  wrapping.position = 0;
  wrapping.cycle(1);
  EXPECT_THAT(core.calls(), ElementsAre(WRAP, CLICK, spoken("C")));
}

// Only the first move announces anything. The jump finds the sole entry already focused and stays
// silent, without even an edge sound.
TEST_F(NavigationTest, AOneEntryMenuFocusesAndAnnouncesItsEntryInBothDirections) {
  for (int dir : {1, 2}) {
    menu& m = make(1);
    m.cycle(dir);
    EXPECT_EQ(m.position, 0) << dir;
    m.cycle_jump(dir, 5);
    EXPECT_EQ(m.position, 0) << dir;
    EXPECT_THAT(core.calls(), ElementsAre(CLICK, spoken("A"))) << dir;
  }
}

// The default jump is 5. With wrap, 2 - 5 = -3 lands on 10 - 3 = 7 and 8 + 5 = 13 on 3; from no
// focus, -1 - 5 = -6 gives 4. Without wrap an overshoot puts the focus on the end entry, yet plays
// the edge sound and announces nothing.
TEST_F(NavigationTest, JumpsWrapByTheirOvershootOrStopAtTheEnds) {
  struct Case {
    int from;
    int dir;
    bool wrap;
    int to;
    const std::string* sound;  // wrap or edge sound, or nothing
    bool announced;
  };
  const Case cases[] = {
      {2, 1, true, 7, &WRAP, true},   {2, 1, false, 0, &EDGE, false},
      {8, 2, true, 3, &WRAP, true},   {8, 2, false, 9, &EDGE, false},
      {-1, 1, true, 4, &WRAP, true},  {7, 1, false, 2, nullptr, true},
      {1, 2, true, 6, nullptr, true}, {0, 1, true, 5, &WRAP, true},
  };
  for (const Case& c : cases) {
    menu& m = make(10, c.wrap);
    m.position = c.from;
    m.cycle_jump(c.dir);
    EXPECT_EQ(m.position, c.to) << c.from << " dir " << c.dir;
    std::vector<std::string> expected;
    if (c.sound) expected.push_back(*c.sound);
    if (c.announced) {
      expected.push_back(CLICK);
      expected.push_back(spoken(std::string(1, static_cast<char>('A' + c.to))));
    }
    EXPECT_EQ(core.calls(), expected) << c.from << " dir " << c.dir;
  }
}

TEST_F(NavigationTest, AnnouncingAtAnEdgeOnlyMarksTheMenuForDrawing) {
  menu& m = make(3);
  m.position = 1;
  m.at_edge = true;
  m.dirty = false;
  m.speak_item();
  EXPECT_TRUE(m.dirty);
  EXPECT_THAT(core.calls(), IsEmpty());
}

// The callback runs between click and speech, and its exception must not cost the player the
// speech. For a focus out of range it is not called at all, or its own line would appear in the
// second log.
TEST_F(NavigationTest, TheSelectionCallbackRunsBeforeSpeechAndItsErrorsAreDropped) {
  menu& m = make(3);
  m.selection_callback = [&](menu& announced) {
    core.speech().speak("callback at " + std::to_string(announced.position), {});
    throw std::runtime_error("callback failed");
  };
  m.position = 1;
  m.speak_item();
  EXPECT_THAT(core.calls(), ElementsAre(CLICK, "speak(callback at 1)", spoken("B")));

  // A focus that names no entry: only the click.
  core.clear_calls();
  m.position = 5;
  m.speak_item();
  EXPECT_THAT(core.calls(), ElementsAre(CLICK));
}

// pan_sounds silences the click, but the file is the entry's only announcement and must still
// play.
TEST_F(NavigationTest, SoundEntriesPlayTheirFileEvenWithFeedbackSoundsSilenced) {
  menu& m = make(0);
  m.pan_sounds = true;
  m.add_item("yes.ogg", item_name{});
  m.position = 0;
  core.clear_calls();
  m.speak_item();
  EXPECT_THAT(core.calls(), ElementsAre("pool.play_stationary(yes.ogg, false)"));
}

// The place is position + 1, so no focus reads as 0 with an empty text. In the wrapped case the
// entry is 12 bytes, 120 px, against a limit of 90, and its four blanks come out as one space.
TEST_F(NavigationTest, TheSpokenTextIsTheDrawnLinesJoinedWithItsPlaceInTheList) {
  menu& m = make(5);
  m.announce_position_info = true;
  m.position = 2;
  EXPECT_EQ(m.return_speak_item(), "C. 3 of 5");
  m.position = -1;
  EXPECT_EQ(m.return_speak_item(), ". 0 of 5");

  // With a screen, the entry is wrapped as drawn (0.9 of 100 px) and its lines joined.
  use_screen(100, 100);
  use_block_fonts(20, 10);
  m.screen = core::game_screen();
  m.announce_position_info = false;
  m.add_item_tts("abcd    efgh", item_name{});
  m.position = 5;
  EXPECT_EQ(m.return_speak_item(), "abcd efgh");
}

// "category" does two things: it sends a request and plays a sound. pan_sounds stops the sound but
// not the request, so the third log line stands alone and click.ogg leaves none; a failed send is
// logged and the sound still follows.
TEST_F(NavigationTest, FeedbackSoundsAndTheCategoryRequest) {
  menu& m = make(1);
  m.play("");
  EXPECT_THAT(core.calls(), IsEmpty());
  m.play("category");
  m.pan_sounds = true;
  m.play("category");
  m.play("click.ogg");
  core.network().fail_sends("offline");
  m.pan_sounds = false;
  m.play("category");
  EXPECT_THAT(
      core.calls(),
      ElementsAre("n.send_reliable(0, xplay category, 0)", "pool.play_stationary(category, false)",
                  "n.send_reliable(0, xplay category, 0)", "n.send_reliable(0, xplay category, 0)",
                  "pool.play_stationary(category, false)"));
}

// The failed fade is still logged, and the music object stays in the globals either way.
TEST_F(NavigationTest, KillingTheMusicFadesItAndDropsEveryFailure) {
  menu& m = make(1);
  m.kill_music();
  EXPECT_THAT(core.calls(), IsEmpty());
  auto music = core.sound().make_sound("mus");
  core::globals().mus = music;
  m.kill_music();
  music->fail_fade(true);
  m.kill_music();
  EXPECT_THAT(core.calls(), ElementsAre("mus.fade(false)", "mus.fade(false)"));
  EXPECT_EQ(core::globals().mus, music);
}

// The first scripted pass changes nothing, so the hat is still held and a second is needed; hence
// two pumps. One axis off centre is enough to wait, and a centred hat returns without pumping.
TEST_F(NavigationTest, WaitingForTheHatPumpsEventsUntilItIsCentred) {
  corvane::waitjoyhat();  // no controller
  EXPECT_THAT(core.calls(), IsEmpty());

  core.attach_stick();
  for (core::HatValue held : {core::HatValue{-1, 0}, core::HatValue{1, 1}}) {
    core.fake_stick().hats[0] = held;
    core.input().script({{}, {.hat = core::HatValue{0, 0}}});
    corvane::waitjoyhat();
    EXPECT_EQ(core.input().passes_left(), 0u);
    EXPECT_THAT(core.calls(), ElementsAre("process_events()", "process_events()"));
    core.clear_calls();
  }
  corvane::waitjoyhat();
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(NavigationTest, ShiftIsDownWithEitherShiftKey) {
  EXPECT_FALSE(corvane::shift_is_down());
  for (int key : {core::K_LSHIFT, core::K_RSHIFT}) {
    core::globals().keys_held = {key};
    EXPECT_TRUE(corvane::shift_is_down()) << key;
  }
}

}  // namespace
