/*
 * Drives whole runs of a menu against a faked core. A test scripts input passes, calls run, and
 * compares the result with the ordered log of calls the core received, in which each pass of the
 * loop begins with process_events(). A run gives a 1-based index for a choice, 0 for leaving, the
 * entry itself when asked, or nothing when it could not start. Settings such as volumes, wrap and
 * music are shared through core::globals(), so tests set the ones they depend on before running.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/globals.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using core::testing::InputPass;
using corvane::item_name;
using corvane::menu;
using corvane::menu_options;
using corvane::run_result;
using corvane_test::MenuTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// These strings must match the fake core's log format exactly, as the tests compare whole entries.
const std::string OPEN = "pool.play_stationary(open.ogg, false)";
const std::string CLICK = "pool.play_stationary(click.ogg, false)";
const std::string ENTER = "pool.play_stationary(enter.ogg, false)";
const std::string ESCAPE = "pool.play_stationary(esc.ogg, false)";
const std::string PUMP = "process_events()";

// The form logged when focus moves inside the loop; the intro and the first entry are logged with
// other arguments.
std::string spoken(const std::string& text) { return "speak(" + text + ", pretranslated)"; }

const InputPass ESCAPE_PASS{.pressed = {core::K_ESCAPE}};
const InputPass ENTER_PASS{.pressed = {core::K_RETURN}};

// Results count from 1, with 0 for leaving, so -100 matches no expected index. ADD_FAILURE does
// not stop the test, which is why a value must still be returned.
int as_index(const run_result& result) {
  if (const int* index = std::get_if<int>(&result)) return *index;
  ADD_FAILURE() << "run returned no index";
  return -100;
}

class RunTest : public MenuTest {
 protected:
  // A menu of the given spoken entries with open, click, enter and escape sounds.
  menu& make(const std::vector<std::string>& texts) {
    // Replaces the fixture's menu and destroys the former one, so a reference from an earlier make
    // or three must not be used afterwards.
    menu_ = std::make_unique<menu>(menu_options::named({{"open_sound", std::string("open.ogg")},
                                                        {"click_sound", std::string("click.ogg")},
                                                        {"enter_sound", std::string("enter.ogg")},
                                                        {"escape_sound", std::string("esc.ogg")}}));
    for (const std::string& text : texts) menu_->add_item_tts(text, item_name{text});
    // A pool of a fixed name, so that every menu's sounds read alike in the log.
    menu_->pool = core.sound().make_pool("pool");
    // Drops whatever setting up the menu logged, so that the log starts with the run itself.
    core.clear_calls();
    return *menu_;
  }
  menu& three() { return make({"One", "Two", "Three"}); }

  // The calls from the first pass of the loop on.
  std::vector<std::string> loop_calls() const {
    // Cuts off opening sound, intro and music calls. If the loop never started, first is the end
    // and the result is empty.
    std::vector<std::string> calls = core.calls();
    auto first = std::find(calls.begin(), calls.end(), PUMP);
    return {first, calls.end()};
  }

  std::unique_ptr<menu> menu_;
};

// Even with ducking on offer, an empty menu returns before it begins ducking or plays the open
// sound, yet the intro is already recorded in last_intro.
TEST_F(RunTest, AnEmptyMenuReturnsNothingAndTouchesNothing) {
  core.offer_ducking();
  menu& m = make({});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(m.run("Main")));
  EXPECT_THAT(core.calls(), IsEmpty());
  EXPECT_EQ(m.last_intro, "Main");
}

TEST_F(RunTest, TheIntroAndFirstEntryAreSpokenThenDownAndEnterChoose) {
  core.offer_ducking();
  menu& m = three();
  core.input().script({{.pressed = {core::K_DOWN}}, ENTER_PASS});
  // Down moves the focus from One to Two, whose position 1 is returned as 2.
  EXPECT_EQ(as_index(m.run("Main")), 2);
  EXPECT_THAT(core.calls(),
              ElementsAre("begin_youtube_ducking()", OPEN, "speak(Main, false, false)",
                          "speak(One, false, true)", PUMP, CLICK, spoken("Two"), PUMP, ENTER,
                          "end_youtube_ducking()"));
  EXPECT_FALSE(m.selected_with_shift);
}

TEST_F(RunTest, AChosenEntryComesBackItselfWhenAskedAndShiftIsReported) {
  menu& m = three();
  m.return_type = corvane::menu_object;
  core.input().script({{.pressed = {core::K_KP_ENTER}, .down = {core::K_RSHIFT}}});
  // The starting position counts from 0, unlike a returned index, so 2 is the third entry,
  // m.items[2].
  const run_result result = m.run("Main", true, 2);
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<corvane::menu_item>>(result));
  EXPECT_EQ(std::get<std::shared_ptr<corvane::menu_item>>(result), m.items[2]);
  EXPECT_TRUE(m.selected_with_shift);
}

// Each case runs on a fresh menu of three entries with the focus on the first. A result of 0 means
// the menu was left; otherwise it is the 1-based choice. For example, two passes of held Down go
// from One to Three, and Enter then gives 3.
TEST_F(RunTest, TheChoiceAndLeaveInputs) {
  struct Case {
    const char* what;
    std::vector<InputPass> passes;
    int result;
  };
  const std::vector<Case> cases = {
      {"escape", {ESCAPE_PASS}, 0},
      {"double tap", {{.double_tap = true}}, 1},
      {"hat right, once centred",
       {{.hat = core::HatValue{1, 0}}, {}, {.hat = core::HatValue{0, 0}}},
       1},
      {"hat left, once centred",
       {{.hat = core::HatValue{-1, 0}}, {.hat = core::HatValue{0, 0}}},
       0},
      {"swipe down then enter", {{.swipes = {{core::Swipe::down, 1}}}, ENTER_PASS}, 2},
      {"two-finger swipe right is the last entry",
       {{.swipes = {{core::Swipe::right, 2}}}, ENTER_PASS},
       3},
      {"End is the last entry", {{.pressed = {core::K_END}}, ENTER_PASS}, 3},
      {"Home is the first entry",
       {{.pressed = {core::K_END}}, {.pressed = {core::K_HOME}}, ENTER_PASS},
       1},
      {"two-finger swipe left is the first entry",
       {{.pressed = {core::K_END}}, {.swipes = {{core::Swipe::left, 2}}}, ENTER_PASS},
       1},
      {"Shift+Up moves nothing",
       {{.pressed = {core::K_UP}, .down = {core::K_LSHIFT}}, ENTER_PASS},
       1},
      {"held Down repeats",
       {{.holding = {core::K_DOWN}}, {.holding = {core::K_DOWN}}, ENTER_PASS},
       3},
  };
  for (const Case& c : cases) {
    menu& m = three();
    core.attach_stick();
    // Puts the hat back to centre so that a case does not begin with the position the one before
    // it left.
    core.fake_stick().hats[0] = {0, 0};
    core.input().script(c.passes);
    EXPECT_EQ(as_index(m.run("Main")), c.result) << c.what;
    // No pass may be left over, which proves the run did not end early: a hat pushed right must
    // not choose until the pass that centres it.
    EXPECT_EQ(core.input().passes_left(), 0u) << c.what;
  }
}

TEST_F(RunTest, ChoosingWithTheHatWaitsForItToComeBackFirst) {
  menu& m = three();
  core.attach_stick();
  // The empty second pass leaves the hat where it was, to the right, so the enter sound may come
  // only after the third pass.
  core.input().script({{.hat = core::HatValue{1, 0}}, {}, {.hat = core::HatValue{0, 0}}});
  m.run("Main");
  EXPECT_THAT(loop_calls(), ElementsAre(PUMP, PUMP, PUMP, ENTER));
}

TEST_F(RunTest, DisabledEntriesAndDisabledKeysKeepTheMenuOpen) {
  menu& m = make({});
  m.add_item_tts("Off", item_name{}, false);
  m.add_item_tts("On", item_name{});
  core.clear_calls();
  core.input().script({ENTER_PASS, {.pressed = {core::K_DOWN}}, ENTER_PASS});
  EXPECT_EQ(as_index(m.run("")), 2);
  // Enter on the disabled entry still plays the enter sound, but the loop goes on and speaks no
  // entry until Down moves to the second one.
  EXPECT_THAT(loop_calls(), ElementsAre(PUMP, ENTER, PUMP, CLICK, spoken("On"), PUMP, ENTER));

  // With both switches off, Escape, the hat pushed left and released, and Enter must all be
  // ignored, so only Down has an effect.
  menu& locked = three();
  locked.allow_escape = false;
  locked.select_with_enter = false;
  core.attach_stick();
  core.input().script({ESCAPE_PASS,
                       {.hat = core::HatValue{-1, 0}},
                       {.hat = core::HatValue{0, 0}},
                       ENTER_PASS,
                       {.pressed = {core::K_DOWN}}});
  // Once the script is used up, Enter is allowed again and pressed, which gives the run a way to
  // end on the second entry.
  locked.callback2 = [&] {
    if (core.input().passes_left() == 0) {
      locked.select_with_enter = true;
      core.input().script({ENTER_PASS});
    }
  };
  EXPECT_EQ(as_index(locked.run("")), 2);
  EXPECT_THAT(core.calls(), Not(Contains(ESCAPE)));
}

TEST_F(RunTest, StartingPositions) {
  struct Case {
    int starting_position;
    std::vector<std::string> intro_calls;
    std::vector<InputPass> passes;
    int result;
  };
  const std::vector<Case> cases = {
      // No focus: the intro alone; Enter does nothing until a move, Up takes the last entry.
      {-1, {OPEN, "speak(Main)"}, {ENTER_PASS, {.pressed = {core::K_UP}}, ENTER_PASS}, 3},
      // Below -1 is no focus too, and Down then takes the first entry.
      {-7, {OPEN, "speak(Main)"}, {{.pressed = {core::K_DOWN}}, ENTER_PASS}, 1},
      // Beyond the list: nothing to say for the entry; the first pass takes the last one.
      {9, {OPEN, "speak(Main, false, false)", "speak(, false, true)"}, {ENTER_PASS}, 3},
      {1, {OPEN, "speak(Main, false, false)", "speak(Two, false, true)"}, {ENTER_PASS}, 2},
  };
  for (const Case& c : cases) {
    menu& m = three();
    core.input().script(c.passes);
    EXPECT_EQ(as_index(m.run("Main", true, c.starting_position)), c.result) << c.starting_position;
    std::vector<std::string> calls = core.calls();
    // Compares the opening calls only. A log shorter than expected is padded with empty strings
    // and so fails the comparison instead of reading past the end.
    calls.resize(c.intro_calls.size());
    EXPECT_EQ(calls, c.intro_calls) << c.starting_position;
  }
}

TEST_F(RunTest, AOneEntryMenuWrapsAndItsOnlyEntryCanBeChosenFromNoFocus) {
  menu& m = make({"Only"});
  core.input().script({{.pressed = {core::K_DOWN}}, ENTER_PASS});
  // With no focus, Down takes position 0, which comes back as 1; the move plays the click sound
  // and speaks the entry.
  EXPECT_EQ(as_index(m.run("Main", true, -1)), 1);
  EXPECT_TRUE(m.wrap);
  EXPECT_THAT(loop_calls(), ElementsAre(PUMP, CLICK, spoken("Only"), PUMP, ENTER));
}

TEST_F(RunTest, TheSharedWrapSettingOverridesEveryRun) {
  for (int menuwrap : {0, 1, 2}) {
    menu& m = make({"Only"});
    // Starts from false so that the values 1 and 2 show the run overwriting the menu's own
    // setting. With 0 it stays false, although the menu has a single entry.
    m.wrap = false;
    core::globals().menuwrap = menuwrap;
    core.input().script({ESCAPE_PASS});
    m.run("");
    EXPECT_EQ(m.wrap, menuwrap != 0) << menuwrap;
  }
}

TEST_F(RunTest, ReopeningKeepsTheFocusAndSaysNothing) {
  menu& m = three();
  core.input().script({{.pressed = {core::K_DOWN}}, ESCAPE_PASS});
  m.run("Main");
  core.clear_calls();
  core.input().script({ENTER_PASS});
  // The intro "prevmenu" is special: the open sound, intro and entry are all skipped, the focus
  // stays on the second entry, and last_intro keeps the earlier title.
  EXPECT_EQ(as_index(m.run("prevmenu")), 2);
  EXPECT_THAT(core.calls(), ElementsAre(PUMP, ENTER));
  EXPECT_EQ(m.last_intro, "Main");
}

TEST_F(RunTest, ASoundIntroIsPlayedOnceAndKeptUntilTheRunEnds) {
  menu& m = three();
  core.input().script({ESCAPE_PASS});
  // The second argument false makes the intro a sound file to load and play instead of text to
  // speak. The focused entry is not spoken either.
  m.run("intro.ogg", false);
  EXPECT_THAT(core.calls(), ElementsAre(OPEN, "Sound() -> sound#1", "sound#1.load(intro.ogg)",
                                        "sound#1.play()", PUMP, ESCAPE));
}

struct VolumeCase {
  const char* what;
  double start;
  int key;  // K_HOME raises, K_END lowers
  int presses;
  // Per press: whether it stepped, and the message spoken with it.
  std::vector<std::pair<bool, const char*>> outcome;
};

TEST_F(RunTest, ShiftHomeAndShiftEndWalkTheMasterVolumeByTenths) {
  const std::vector<VolumeCase> cases = {
      {"one step up from 1.0 lands on 1.1 exactly",
       1.0,
       core::K_HOME,
       2,
       {{true, "max volume"}, {false, "max volume"}}},
      {"ten steps down from 1.0 end just above 0",
       1.0,
       core::K_END,
       11,
       {{true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, "game sounds muted"},
        {false, "game sounds muted"}}},
      {"eleven steps up from 0.0 stop just below 1.1, so a twelfth is taken",
       0.0,
       core::K_HOME,
       13,
       {{true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {true, nullptr},
        {false, "max volume"}}},
  };
  for (const VolumeCase& c : cases) {
    menu& m = three();
    core::globals().mastervolume = c.start;
    // Offset by 5 so that the two volumes cannot be mistaken for each other, while both must move
    // by the same steps.
    core::globals().mastervolume2 = c.start + 5;
    // Parentheses, not braces, pick the constructor that makes c.presses copies of the pass.
    std::vector<InputPass> passes(static_cast<std::size_t>(c.presses),
                                  InputPass{.down = {core::K_LSHIFT}, .holding = {c.key}});
    passes.push_back(ESCAPE_PASS);
    core.input().script(passes);
    m.run("");

    std::vector<std::string> expected;
    // The expected values are built up by repeated addition, like the volume itself. Computing
    // start + n * step would round differently and fail the exact comparisons below.
    double volume = c.start;
    double second = c.start + 5;
    const double step = c.key == core::K_HOME ? 0.1 : -0.1;
    for (const auto& [stepped, message] : c.outcome) {
      expected.push_back(PUMP);
      if (stepped) {
        volume += step;
        second += step;
      }
      // The message comes before the gain change, and a refused step gives the message alone: no
      // gain is set, no preferences are written and no sound is played.
      if (message) expected.push_back("speak(" + std::string(message) + ")");
      if (stepped) {
        expected.push_back("listener._set_gain(" + core::testing::format_number(volume) + ")");
        expected.push_back("writeprefs()");
        expected.push_back("p.play_stationary(menumove2.ogg, false)");
      }
    }
    expected.push_back(PUMP);
    expected.push_back(ESCAPE);
    EXPECT_EQ(loop_calls(), expected) << c.what;
    EXPECT_EQ(core::globals().mastervolume, volume) << c.what;
    EXPECT_EQ(core::globals().mastervolume2, second) << c.what;
  }
}

// A sound layer that makes no sound object for the music: the run fails with a clear error
// instead of using the missing object, and gives the outside media back.
TEST_F(RunTest, MusicWithoutASoundObjectFailsTheRunClearly) {
  // Forwards everything to the fake layer except sound(), the call that makes the menu music.
  // Sound() with a capital S is a separate call and keeps working.
  class NoMusicLayer : public core::SoundLayer {
   public:
    explicit NoMusicLayer(std::shared_ptr<core::SoundLayer> fake) : fake_(std::move(fake)) {}
    std::shared_ptr<core::SoundObject> sound() override { return nullptr; }
    std::shared_ptr<core::SoundObject> Sound() override { return fake_->Sound(); }
    std::shared_ptr<core::SoundPoolObject> SoundPool(int size) override {
      return fake_->SoundPool(size);
    }
    std::shared_ptr<core::Listener> listener() override { return fake_->listener(); }

   private:
    std::shared_ptr<core::SoundLayer> fake_;
  };
  core.offer_ducking();
  menu& m = three();
  m.music = "menu.ogg";
  // The fake is kept so that it can be put back after the run; EXPECT_THROW catches the error, so
  // the line restoring it is reached.
  const std::shared_ptr<core::SoundLayer> fake = core::sound_layer();
  core::install_sound_layer(std::make_shared<NoMusicLayer>(fake));
  core.input().script({ESCAPE_PASS});
  EXPECT_THROW(m.run(""), std::runtime_error);
  core::install_sound_layer(fake);
  EXPECT_EQ(core::globals().mus, nullptr);
  EXPECT_EQ(core.calls().back(), "end_youtube_ducking()");
}

TEST_F(RunTest, PageKeysStepTheMusicVolumeWithinItsBoundsAndSaveIt) {
  menu& m = three();
  auto music = core.sound().make_sound("mus");
  music->load("menu.ogg");
  auto other = core.sound().make_sound("s");
  other->load("other.ogg");
  core::globals().mus = music;
  core::globals().s = other;
  // The music starts at its upper bound of 0 and the other sound at -49, one step above the lower
  // bound, so both bounds are met within three passes.
  music->set_volume(0);
  other->set_volume(-49);
  core.clear_calls();
  core.input().script({{.holding = {core::K_PAGEUP}},
                       {.holding = {core::K_PAGEDOWN}},
                       {.holding = {core::K_PAGEDOWN}},
                       ESCAPE_PASS});
  m.run("");
  EXPECT_THAT(loop_calls(),
              ElementsAre(PUMP, "writeprefs()", "s.volume = -48",  // music already at 0
                          PUMP, "mus.volume = -1", "writeprefs()", "s.volume = -49",  //
                          PUMP, "mus.volume = -2", "writeprefs()", "s.volume = -50",  //
                          PUMP, ESCAPE));
  EXPECT_EQ(core::globals().menumusvol, -2);

  // At -50 the volume stays, and is saved all the same.
  music->set_volume(-50);
  // The other sound is still at -50 from the run above, so neither volume may be logged now, only
  // the saving.
  core.clear_calls();
  core.input().script({{.holding = {core::K_PAGEDOWN}}, ESCAPE_PASS});
  m.run("");
  EXPECT_THAT(loop_calls(), ElementsAre(PUMP, "writeprefs()", PUMP, ESCAPE));
  EXPECT_EQ(core::globals().menumusvol, -50);
}

TEST_F(RunTest, TheMenuMusicStartsResumesOrIsLeftPlaying) {
  core::globals().menumusvol = -7;
  menu& m = three();
  m.music = "menu.ogg";
  core.input().script({ESCAPE_PASS});
  // The saved music volume is applied before playback starts, and the music starts before the open
  // sound.
  m.run("");
  EXPECT_THAT(core.calls(), ElementsAre("sound() -> sound#1", "sound#1.load(menu.ogg)",
                                        "sound#1.volume = -7", "sound#1.player.stationary = true",
                                        "sound#1.play_looped()", OPEN, PUMP, ESCAPE));

  // Still playing: left alone. Stopped: resumed without loading, whatever music names now.
  auto music = core.sound().sounds().at(0);
  for (bool playing : {true, false}) {
    music->fake_player()->set_playing(playing);
    m.music = "other.ogg";
    core.clear_calls();
    core.input().script({ESCAPE_PASS});
    m.run("");
    if (playing) {
      EXPECT_THAT(core.calls(), ElementsAre(OPEN, PUMP, ESCAPE));
    } else {
      EXPECT_THAT(core.calls(),
                  ElementsAre("sound#1.volume = -7", "sound#1.player.stationary = true",
                              "sound#1.play_looped()", OPEN, PUMP, ESCAPE));
    }
  }

  // A file that does not load leaves the music without a player: tried again next run.
  core.sound().refuse_file("broken.ogg");
  core::globals().mus = core.sound().make_sound("mus");
  m.music = "broken.ogg";
  for (int run = 0; run < 2; ++run) {
    core.clear_calls();
    core.input().script({ESCAPE_PASS});
    m.run("");
    // Without a player the volume is still set, but the stationary flag and the looped playback
    // are skipped, and the run carries on as usual.
    EXPECT_THAT(core.calls(),
                ElementsAre("mus.load(broken.ogg)", "mus.volume = -7", OPEN, PUMP, ESCAPE));
  }
}

TEST_F(RunTest, TheHatMovesAtOnceAfterCentringThenEveryMoreThan180Ms) {
  menu& m = make({"A", "B", "C", "D", "E", "F"});
  core.attach_stick();
  core.input().set_pass_duration(50);
  std::vector<InputPass> passes{{.hat = core::HatValue{0, 0}}, {.hat = core::HatValue{0, -1}}};
  // Fills passes 3 to 10 with empty ones. The first move is in pass 2; passes 3 to 5 come 50, 100
  // and 150 ms later, too soon, and pass 6 comes after 200 ms, beyond the 180 ms limit.
  passes.resize(10);  // the hat stays down: 50 ms a pass
  passes.push_back({.hat = core::HatValue{0, 0}});
  passes.push_back({.hat = core::HatValue{0, 1}});
  passes.push_back({.hat = core::HatValue{0, 0}});
  passes.push_back(ESCAPE_PASS);
  core.input().script(passes);
  // Starting without focus makes the first move down land on A.
  m.run("", true, -1);
  // Moves in passes 2, 6 and 10; centred in 11; up at once in 12.
  EXPECT_THAT(core.speech().texts(), ElementsAre("A", "B", "C", "B"));
}

TEST_F(RunTest, ADiagonalHatDoesNothingAndDoesNotResetThePace) {
  menu& m = three();
  core.attach_stick();
  core.input().set_pass_duration(50);
  // Had the diagonal hat counted as centred, the push down 50 ms later would move at once.
  core.input().script({{.hat = core::HatValue{1, 1}},
                       {.hat = core::HatValue{0, -1}},
                       {},
                       {.hat = core::HatValue{0, 0}},
                       ESCAPE_PASS});
  m.run("", true, -1);
  EXPECT_THAT(core.speech().texts(), IsEmpty());
  EXPECT_EQ(m.position, -1);
}

TEST_F(RunTest, TheGameIsMutedWhileItsWindowIsNotActive) {
  menu& m = three();
  core::globals().awindow = 1;
  core::globals().mastervolume = 0.7;
  core.input().set_pass_duration(300);
  // The window is inactive for three passes and active for the rest, yet only two gain changes are
  // expected: one when it loses activity and one when it returns, back to the master volume of
  // 0.7.
  core.input().script(
      {{.window_active = false}, {}, {}, {.window_active = true}, {}, {}, ESCAPE_PASS});
  m.run("");
  std::vector<std::string> gains;
  for (const std::string& call : core.calls()) {
    if (call.starts_with("listener")) gains.push_back(call);
  }
  EXPECT_THAT(gains, ElementsAre("listener._set_gain(1e-08)", "listener._set_gain(0.7)"));
  EXPECT_FALSE(core::globals().muted);
}

TEST_F(RunTest, CallbacksRunEveryPassAndMayShortenTheList) {
  menu& m = three();
  int passes = 0;
  std::vector<int> seen_positions;
  m.callback = [&](menu& running) { seen_positions.push_back(running.position); };
  m.callback2 = [&] {
    // In the second pass the focused third entry disappears before Enter is handled. Position 2 is
    // then outside the list of two, so the run returns 0, though the enter sound is played.
    if (++passes == 2) m.items.pop_back();
  };
  core.input().script({{}, ENTER_PASS});
  EXPECT_EQ(as_index(m.run("", true, 2)), 0);
  EXPECT_THAT(seen_positions, ElementsAre(2, 2));
  EXPECT_THAT(loop_calls(), ElementsAre(PUMP, PUMP, ENTER));

  // Every entry gone: the menu is left within the same pass.
  menu& emptied = three();
  emptied.callback2 = [&] { emptied.items.clear(); };
  core.input().script({{}});
  // An emptied list counts as leaving, with the escape sound and 0, without any key pressed.
  EXPECT_EQ(as_index(emptied.run("")), 0);
  EXPECT_THAT(loop_calls(), ElementsAre(PUMP, ESCAPE));
}

// A callback that replaces or clears its own field goes on using its captures to the end of
// the call (the sanitizer build reports a callable destroyed under it); the new value holds
// from the next pass.
TEST_F(RunTest, ACallbackMayReplaceOrClearItselfWhileItRuns) {
  // At 200 characters the string needs heap memory, so using a capture after its callable was
  // destroyed is an access to freed memory that a sanitizer can detect.
  const std::string large_capture(200, 'x');
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replaced" : "cleared");
    menu& m = three();
    std::vector<std::string> heard;
    int replacement_passes = 0;
    m.callback = [&heard, &replacement_passes, replace, large_capture](menu& running) {
      if (replace) {
        running.callback = [&replacement_passes](menu&) { ++replacement_passes; };
      } else {
        running.callback = nullptr;
      }
      heard.push_back(large_capture);
    };
    m.callback2 = [&m, &heard, large_capture] {
      m.callback2 = nullptr;
      heard.push_back(large_capture);
    };
    core.input().script({{}, {}, ESCAPE_PASS});
    m.run("");
    EXPECT_THAT(heard, ElementsAre(large_capture, large_capture));
    // The original callback runs in the first of three passes, which leaves two for its
    // replacement, or none when it was cleared.
    EXPECT_EQ(replacement_passes, replace ? 2 : 0);
    EXPECT_EQ(static_cast<bool>(m.callback), replace);
    EXPECT_FALSE(m.callback2);
  }
}

TEST_F(RunTest, DuckingIsRefreshedWhileRunningAndEndedOnEveryWayOut) {
  core.offer_ducking();
  menu& m = three();
  core.input().set_pass_duration(20);
  core.input().script({{}, {}, {}, ESCAPE_PASS});
  m.run("");
  // With passes of 20 ms the refresh comes in the second and fourth pass: one pass is too short an
  // interval, two are enough. In the last pass it still comes before Escape is handled.
  EXPECT_THAT(core.calls(),
              ElementsAre("begin_youtube_ducking()", OPEN, PUMP, PUMP,
                          "apply_youtube_ducking_if_needed()", PUMP, PUMP,
                          "apply_youtube_ducking_if_needed()", ESCAPE, "end_youtube_ducking()"));

  // A failure inside the run still gives the outside media back.
  menu& failing = three();
  failing.callback2 = [] { throw std::runtime_error("callback failed"); };
  core.input().script({{}});
  EXPECT_THROW(failing.run(""), std::runtime_error);
  EXPECT_EQ(core.calls().back(), "end_youtube_ducking()");

  // Without the core's ducking, a run neither begins nor ends it.
  core::globals().begin_youtube_ducking = nullptr;
  menu& plain = three();
  core.input().script({ESCAPE_PASS});
  plain.run("");
  EXPECT_THAT(core.calls(), Not(Contains("end_youtube_ducking()")));
}

TEST_F(RunTest, ARunWithAScreenLaysOutDrawsAndClearsTheScreenOnTheChoice) {
  SDL_Surface* surface = use_screen(400, 300);
  menu& m = three();
  core.input().script({{}});
  m.callback2 = [&] {
    // The first pass drew the menu: some pixels of the focused row are red.
    int red = 0;
    for (int y = m.list_top_y; y < m.list_bottom_y; ++y) {
      for (int x = 0; x < 400; ++x)
        red += corvane_test::pixel_at(surface, x, y) == corvane_test::RED;
    }
    EXPECT_GT(red, 10);
    // Enter is scripted only after the pixels are counted, because choosing clears the screen. The
    // callback then removes itself so that the count is not repeated in the next pass.
    core.input().script({ENTER_PASS});
    m.callback2 = nullptr;
  };
  EXPECT_EQ(as_index(m.run("")), 1);
  // On a height of 300 pixels, the title at 15, the list top at 75 and its bottom at 270 are a
  // twentieth, a quarter and nine tenths of the way down.
  EXPECT_EQ(m.title_y, 15);
  EXPECT_EQ(m.list_top_y, 75);
  EXPECT_EQ(m.list_bottom_y, 270);
  EXPECT_EQ(m.list_left_x, 60);
  EXPECT_EQ(m.item_height, corvane::shared_render_state().font->height() + 4);
  EXPECT_EQ(m.title, "");
  // Samples every seventh pixel in both directions, enough to notice leftover drawing, and stops
  // at the first one that is not black.
  for (int y = 0; y < 300; y += 7) {
    for (int x = 0; x < 400; x += 7) {
      ASSERT_EQ(corvane_test::pixel_at(surface, x, y), corvane_test::BLACK) << x << "," << y;
    }
  }
}

TEST_F(RunTest, AFontThatCannotBeMadeEndsTheRunButLeavesTheWindowLayerUp) {
  // The test takes its own hold on the video subsystem, so the check after the run shows whether
  // the run shut it down; the quit at the end releases that hold.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  core.offer_ducking();
  use_screen(10, 10);  // a font 0 pixels tall cannot be made
  menu& m = three();
  ::testing::internal::CaptureStdout();
  const run_result result = m.run("Main");
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
  EXPECT_THAT(printed, ::testing::StartsWith("CRITICAL: Failed to load built-in font: "));
  // The font is made after ducking begins but before the open sound and the intro, so a failure
  // leaves just the begin and end calls in the log.
  EXPECT_THAT(core.calls(), ElementsAre("begin_youtube_ducking()", "end_youtube_ducking()"));
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
