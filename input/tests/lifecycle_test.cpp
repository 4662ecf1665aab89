// get_input from opening to answer, with the toolkit's real loop and timers. Every loop runs
// under the fixture's watchdog.
#include <SDL.h>
#include <gmock/gmock.h>
#include <wx/app.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/globals.h"
#include "core/window.h"
#include "input/dialog.h"
#include "input/prompt.h"
#include "prompt_test_support.h"

namespace input_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The UTF-8 form of U+FFFD, which the tests expect as the game window's caption once a prompt has
// closed.
constexpr const char* REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Adds a real SDL window to the prompt fixture, because closing a prompt blackens the window's
// surface and changes its title. The globals only borrow the window and the surface; the fixture
// creates and destroys them.
class LifecycleTest : public PromptTest {
 protected:
  LifecycleTest() {
    // The checks are EXPECT because gtest's ASSERT macros return from the function and so cannot
    // be used in a constructor.
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("Tarnwick 1.0", 0, 0, 64, 48, 0);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
    core::Globals& state = core::globals();
    state.window = window_;
    state.screen = SDL_GetWindowSurface(window_);
    // The screen starts red, so finding it black later shows that the prompt's closing painted it.
    paint_screen(255, 0, 0);
  }
  ~LifecycleTest() override {
    // The order matters: the caption thread stops while the state it uses still exists, then the
    // globals let go of the window and its surface, and only then is the window destroyed. SDL
    // frees the surface together with the window.
    input::stop_caption_thread();
    core::globals().window = nullptr;
    core::globals().screen = nullptr;
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void paint_screen(Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
  }
  bool screen_is_black() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    Uint8 r = 1, g = 1, b = 1;
    // Samples only the first pixel and reads it as four bytes, so the surface must have 32-bit
    // pixels. The colours start at 1, so they count as black only if SDL_GetRGB wrote zeros.
    SDL_GetRGB(*static_cast<Uint32*>(surface->pixels), surface->format, &r, &g, &b);
    return r == 0 && g == 0 && b == 0;
  }
  std::string caption() const { return SDL_GetWindowTitle(window_); }

  // Offers the core's media ducking; each operation lands in the call log.
  void offer_ducking() {
    core::Globals& state = core::globals();
    state.begin_youtube_ducking = [this] { ducking_.push_back("begin"); };
    state.apply_youtube_ducking_if_needed = [this] { ducking_.push_back("apply"); };
    state.end_youtube_ducking = [this] { ducking_.push_back("end"); };
  }

  SDL_Window* window_ = nullptr;
  // The ducking operations in the order they ran, kept apart from core.calls().
  std::vector<std::string> ducking_;
};

TEST_F(LifecycleTest, AnswersWithHowThePromptWasClosed) {
  struct Case {
    const char* name;
    std::function<void()> close;
    std::string answer;
    bool should_translate;
  };
  // In the last two cases the first close wins: an Escape or close_active_input that follows Enter
  // must not wipe the accepted answer.
  const Case cases[] = {
      {"Enter", [] { key_down(WXK_RETURN); }, "hello there", false},
      {"Ctrl+Enter", [] { key_down(WXK_RETURN, wxMOD_CONTROL); }, "hello there", true},
      {"Escape", [] { key_down(WXK_ESCAPE); }, "", false},
      {"close_active_input", [] { input::close_active_input(); }, "", false},
      {"Enter, then Escape at once",
       [] {
         // The pointer is taken before Enter, because afterwards control() no longer finds the
         // edit control that the Escape is sent to.
         wxTextCtrl* edit = control();
         key_down(WXK_RETURN);
         key_down_to(edit, WXK_ESCAPE);
       },
       "hello there", false},
      {"Enter, then close_active_input",
       [] {
         key_down(WXK_RETURN);
         input::close_active_input();
       },
       "hello there", false},
  };
  for (const Case& c : cases) {
    core::globals().should_translate = true;  // the prompt sets it false as it opens
    at_tick(1, [&c] {
      // With the caret at the end the typed text is appended: "hello" and " there" give "hello
      // there".
      control()->SetInsertionPointEnd();
      type(U" there");
      c.close();
    });
    EXPECT_EQ(run_prompt("Say something", "hello"), c.answer) << c.name;
    EXPECT_EQ(core::globals().should_translate, c.should_translate) << c.name;
    EXPECT_EQ(control(), nullptr) << c.name;
    EXPECT_EQ(input::prompt_windows().label, nullptr) << c.name;
    EXPECT_EQ(input::prompt_windows().active_input_dialog, nullptr) << c.name;
  }
}

TEST_F(LifecycleTest, TimerrAcceptsTheDefaultTextWithoutAKey) {
  // No tick is scheduled to press a key, so the prompt has to accept on its own; otherwise its
  // loop would run until the watchdog steps in.
  EXPECT_EQ(run_prompt("Amount", "25", true), "25");
  EXPECT_EQ(run_prompt("Amount", "", true), "");
}

TEST_F(LifecycleTest, LeavesTheGameAsAClosedPromptShould) {
  core::Globals& state = core::globals();
  // Held keys and buttons are set as if pressed when the prompt opened. Their release may go to
  // the prompt's window and never reach the game, so closing must clear them.
  state.keys_held = {SDLK_a, SDLK_LSHIFT};
  state.left_button_down = state.right_button_down = true;
  state.left_button_pressed = state.right_button_pressed = true;
  SDL_SetWindowTitle(window_, "Tarnwick 1.0");
  at_tick(1, [] { key_down(WXK_ESCAPE); });
  run_prompt("Amount");
  EXPECT_TRUE(state.keys_held.empty());
  EXPECT_FALSE(state.left_button_down);
  EXPECT_FALSE(state.right_button_down);
  EXPECT_FALSE(state.left_button_pressed);
  EXPECT_FALSE(state.right_button_pressed);
  EXPECT_TRUE(screen_is_black());
  EXPECT_EQ(caption(), REPLACEMENT_CHARACTER);
  EXPECT_FALSE(state.keycheck);
}

TEST_F(LifecycleTest, KeepsTheGameLoopRunningWhileThePromptWaits) {
  int ticks = 0;
  core::globals().fallloop = [&] { ++ticks; };
  at_tick(5, [] { key_down(WXK_ESCAPE); });
  run_prompt("Amount");
  // A lower bound, since the exact number of ticks depends on timing.
  EXPECT_GE(ticks, 5);
}

TEST_F(LifecycleTest, FastTickRunsTheGameLoopStepsInOrder) {
  struct Case {
    int usemouse;
    bool ducking;
    std::vector<std::string> tail;
  };
  // The event and mouse steps run only with usemouse at 1; the value 2 counts as off, like 0.
  const Case cases[] = {
      {0, false, {"fallloop()", "fallingloop()"}},
      {2, false, {"fallloop()", "fallingloop()"}},
      {1, false, {"fallloop()", "fallingloop()", "process_events()", "mouse_update()"}},
      {1, true, {"fallloop()", "fallingloop()", "process_events()", "mouse_update()", "apply"}},
  };
  for (const Case& c : cases) {
    offer_ducking();
    // Clearing the log from inside the ducking step shows its place. A step that ran after it
    // would leave an entry, and if it did not run at all, the entries before it would remain.
    core::globals().apply_youtube_ducking_if_needed = [this] { core.clear_calls(); };
    core::globals().usemouse = c.usemouse;
    core.clear_calls();
    input::on_timer2(c.ducking);
    std::vector<std::string> calls = core.calls();
    if (c.ducking) {
      // The ducking step cleared the log: only what came after it remains.
      EXPECT_THAT(calls, IsEmpty());
      continue;
    }
    // One fast tick calls netloop(false) 100 times before the other steps, which makes 102 entries
    // without the mouse and 104 with it. The ducking step is offered here too but must not run, as
    // it would empty the log.
    ASSERT_EQ(calls.size(), 100 + c.tail.size());
    EXPECT_EQ(std::count(calls.begin(), calls.begin() + 100, "netloop(false)"), 100);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 100, calls.end()), c.tail);
  }
}

TEST_F(LifecycleTest, DucksTheMediaOnlyWhenTheCoreOffersIt) {
  at_tick(3, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  EXPECT_THAT(ducking_, IsEmpty());

  offer_ducking();
  at_tick(3, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  // An ASSERT, because front() and back() below need a vector that is not empty.
  ASSERT_GE(ducking_.size(), 3u);
  EXPECT_EQ(ducking_.front(), "begin");
  EXPECT_EQ(ducking_.back(), "end");
  // With n entries, n - 2 must be "apply", which also rules out a second "begin" or "end".
  EXPECT_EQ(std::count(ducking_.begin(), ducking_.end(), "apply"), ducking_.size() - 2)
      << "every fast tick in between keeps the ducking current";
}

TEST_F(LifecycleTest, SlowTickMutesTheInactiveGameAndKeepsTheFocusOnThePrompt) {
  struct Case {
    int awindow;
    bool muted;
    bool active;
    std::vector<std::string> calls;
    bool muted_after;
  };
  // The gain is set only when the state changes: an inactive game that is not yet muted drops to
  // 1e-08, and a muted game that is active again returns to the master volume, 0.7. Where muted
  // already fits, nothing is called. With awindow at 0 or 2 muted stays as it was.
  const Case cases[] = {
      {1, false, false, {"listener._set_gain(1e-08)"}, true},
      {1, true, true, {"listener._set_gain(0.7)"}, false},
      {1, true, false, {}, true},
      {1, false, true, {}, false},
      {0, false, false, {}, false},
      {2, true, true, {}, true},
  };
  // Built without get_input, so the slow tick can be called by hand for each row without waiting
  // for a timer.
  input::CustomTextInputDialog dialog("Amount", true);
  for (const Case& c : cases) {
    core::Globals& state = core::globals();
    state.awindow = c.awindow;
    state.muted = c.muted;
    state.mastervolume = 0.7;
    core.input().set_window_active(c.active);
    core.clear_calls();
    // Counted before the tick, so the check below measures this one call and not the rows before
    // it.
    const int reads = platform->focus_reads();
    input::on_timer(dialog);
    EXPECT_EQ(core.calls(), c.calls);
    EXPECT_EQ(state.muted, c.muted_after);
    EXPECT_EQ(platform->focus_reads(), reads + 1) << "the focus check runs every second";
  }
  dialog.on_cancel();
  core.clear_calls();
  input::on_timer(dialog);
  EXPECT_THAT(core.calls(), IsEmpty()) << "a closed prompt's slow tick does nothing";
  dialog.destroy_retired_controls();
}

TEST_F(LifecycleTest, SlowTimerRunsEverySecondWhileThePromptIsOpen) {
  core::globals().awindow = 1;
  core.input().set_window_active(false);
  // Waits for the first focus read, which comes from the slow tick, and not for a number of fast
  // ticks, so the test does not depend on how the two timers line up.
  when([this] { return platform->focus_reads() > 0; }, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  EXPECT_THAT(core.calls(), Contains("listener._set_gain(1e-08)"));
  EXPECT_TRUE(core::globals().muted);
  EXPECT_GE(platform->focus_reads(), 1);
}

TEST_F(LifecycleTest, TranslatesTheTitleButTestsThePasswordOnTheEnglishOne) {
  core::Globals& state = core::globals();
  state.lang = "de";
  // The entry is stored under the English title. The German one does not contain the word
  // "password", so a password field below shows that the test was made on the English title.
  state.transcache.store_bounded("Enter your password", "Geben Sie Ihr Kennwort ein", 100);
  std::string name;
  bool password = false;
  at_tick(1, [&] {
    name = control()->GetName().utf8_str().data();
    password = control()->HasFlag(wxTE_PASSWORD);
    key_down(WXK_TAB);
    key_down(WXK_ESCAPE);
  });
  run_prompt("Enter your password");
  EXPECT_EQ(name, "Geben Sie Ihr Kennwort ein");
  EXPECT_TRUE(password);
  EXPECT_THAT(spoken(), ElementsAre("Geben Sie Ihr Kennwort ein"));

  // The German entry is still in the cache, but with the language set to English it must not be
  // used.
  state.lang = "en";
  at_tick(1, [&] {
    name = control()->GetName().utf8_str().data();
    key_down(WXK_ESCAPE);
  });
  run_prompt("Enter your password");
  EXPECT_EQ(name, "Enter your password");
}

TEST_F(LifecycleTest, ReadsTheGameWindowHandleOnlyWhileItHasNone) {
  core::globals().window_handle = 4242;
  at_tick(1, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  EXPECT_EQ(core::globals().window_handle, 4242);
  // The handle that was already there is the one used to give the focus back; the run below,
  // without a handle, expects 0 in its place.
  EXPECT_THAT(platform->calls(), Contains("SetFocus(4242)"));

  // Under SDL's dummy driver there is no native window to read: the handle stays empty.
  core::globals().window_handle.reset();
  at_tick(1, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  EXPECT_FALSE(core::globals().window_handle.has_value());
  EXPECT_THAT(platform->calls(), Contains("SetFocus(0)"));
}

TEST_F(LifecycleTest, CloseActiveInputWithoutAnOpenPromptDoesNothing) {
  input::close_active_input();
  EXPECT_THAT(core.calls(), IsEmpty());
  core::globals().entered_text = "kept";
  input::close_active_input();
  EXPECT_EQ(core::globals().entered_text, "kept");
}

TEST_F(LifecycleTest, AnotherPromptInTheOpenSlotIsLeftThere) {
  input::CustomTextInputDialog* other = nullptr;
  at_tick(1, [&] {
    // The open prompt's controls stay; only the slot names another prompt.
    other = reinterpret_cast<input::CustomTextInputDialog*>(&other);
    input::prompt_windows().active_input_dialog = other;
    // Ends the loop directly, since closing through the slot would use the pointer that was just
    // put there.
    wxTheApp->ExitMainLoop();
  });
  run_prompt("Amount");
  EXPECT_EQ(input::prompt_windows().active_input_dialog, other);
  // The slot holds the address of a local variable, so it is emptied before that variable goes out
  // of scope.
  input::prompt_windows().active_input_dialog = nullptr;
}

TEST_F(LifecycleTest, APromptOpenedFromATickLeavesTheOpenPromptAlone) {
  std::string nested_answer = "not asked";
  bool asked = false;
  core::globals().netloop = [&](bool) {
    // A fast tick calls netloop many times, so asked limits the nested question to one. It waits
    // for "draft", which the first tick puts into the open prompt.
    if (asked || control() == nullptr || control()->GetValue() != "draft") return;
    // Set before get_input, so that a netloop call made during the nested question returns at
    // once.
    asked = true;
    nested_answer = input::get_input("Another question", "other", true, true);
  };
  at_tick(1, [] { control()->ChangeValue("draft"); });
  at_tick(3, [] {
    control()->SetInsertionPointEnd();
    type(U"!");
    key_down(WXK_RETURN);
  });
  EXPECT_EQ(run_prompt("Reply"), "draft!");
  EXPECT_TRUE(asked);
  // The nested call did return, but with an empty answer and not with its default, "other".
  EXPECT_EQ(nested_answer, "");
}

TEST_F(LifecycleTest, APromptOpenedRightAfterTheOpenOneClosedKeepsEachAnswerApart) {
  struct Case {
    const char* name;
    std::function<void()> close_outer;
    std::string outer_answer;
    bool outer_translate;
  };
  const Case cases[] = {
      {"close_active_input", [] { input::close_active_input(); }, "", false},
      {"Escape", [] { key_down(WXK_ESCAPE); }, "", false},
      {"Enter", [] { key_down(WXK_RETURN); }, "my reply", false},
      {"Ctrl+Enter", [] { key_down(WXK_RETURN, wxMOD_CONTROL); }, "my reply", true},
  };
  for (const Case& c : cases) {
    // Differs from the empty text of a cancelled prompt, so a question that was never asked would
    // show.
    std::string inner_answer = "not asked";
    bool inner_translate = false;
    at_tick(1, [&] {
      control()->ChangeValue("my reply");
      c.close_outer();
      // The same tick opens the next prompt, which the player accepts with Ctrl+Enter.
      at_tick(ticks() + 1, [] {
        control()->ChangeValue("second answer");
        key_down(WXK_RETURN, wxMOD_CONTROL);
      });
      inner_answer = input::get_input("Another question");
      // Read at once, because the outer prompt writes its own value to the same global before
      // run_prompt returns: after Escape, for example, the inner true becomes false.
      inner_translate = core::globals().should_translate;
    });
    EXPECT_EQ(run_prompt("Reply"), c.outer_answer) << c.name;
    EXPECT_EQ(core::globals().should_translate, c.outer_translate) << c.name;
    EXPECT_EQ(inner_answer, "second answer") << c.name;
    EXPECT_TRUE(inner_translate) << c.name;
    EXPECT_EQ(input::prompt_windows().active_input_dialog, nullptr) << c.name;
  }
}

TEST_F(LifecycleTest, AFailingTickEndsThatTickOnly) {
  int failures = 0;
  core::globals().netloop = [&](bool) {
    // Throwing must end a tick early, so the three failures are spread over three ticks, although
    // a full tick calls netloop 100 times.
    if (failures < 3) {
      ++failures;
      throw std::runtime_error("connection reset");
    }
  };
  at_tick(3, [] {
    type(U"ok");
    key_down(WXK_RETURN);
  });
  EXPECT_EQ(run_prompt("Reply"), "ok");
  EXPECT_EQ(failures, 3);
  EXPECT_THAT(core.calls(), Contains("fallloop()")) << "later ticks ran in full";
}

TEST_F(LifecycleTest, AMissingCoreStepClosesThePromptAndReachesTheCallerAfterCleanUp) {
  offer_ducking();
  // A missing step is not treated like the failing tick above: the prompt closes instead of going
  // on, and the exception comes out of run_prompt once ducking, slot, controls and caption have
  // been dealt with.
  core::globals().fallloop = nullptr;
  EXPECT_THROW(run_prompt("Reply", "draft"), core::ServiceMissing);
  EXPECT_EQ(ducking_.back(), "end");
  EXPECT_EQ(input::prompt_windows().active_input_dialog, nullptr);
  EXPECT_EQ(control(), nullptr);
  EXPECT_EQ(core::globals().entered_text, "");
  EXPECT_EQ(caption(), REPLACEMENT_CHARACTER);

  // The next prompt works as ever.
  core::globals().fallloop = [] {};
  // Answers by itself, which shows that the failure before left nothing behind that blocks a new
  // prompt.
  EXPECT_EQ(run_prompt("Reply", "next", true), "next");
}

TEST_F(LifecycleTest, AcceptWithoutAnEditControlNeverAnswersAnEarlierPromptsText) {
  // Stale text in the global that on_ok would otherwise have written over.
  core::globals().entered_text = "the previous answer";
  at_tick(1, [] {
    input::CustomTextInputDialog* open = input::prompt_windows().active_input_dialog;
    // The control went away under the prompt.
    delete control();
    // Called directly, as there is no control left to send Enter to. With nothing to read, the
    // answer is empty: neither the earlier text nor the default "typed".
    open->on_ok();
  });
  EXPECT_EQ(run_prompt("Reply", "typed"), "");
}

// A window service that fails, as a core shutting down might.
class FailingWindow : public core::GameWindow {
 public:
  bool is_game_window_active() override { throw std::runtime_error("no window"); }
};

class CaptionTest : public LifecycleTest {
 protected:
  // Waits (seconds, not milliseconds: any machine makes it) until the condition holds.
  template <typename Condition>
  static bool eventually(Condition condition) {
    // The steady clock does not jump when the system time is changed. The full ten seconds pass
    // only when the condition never holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

TEST_F(CaptionTest, QueuesTheFullCaptionOnceTheGameWindowIsLeft) {
  core::Globals& state = core::globals();
  state.ver = "3.1";
  core.input().set_window_active(true);
  at_tick(1, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  EXPECT_EQ(caption(), REPLACEMENT_CHARACTER);
  // Gives a thread that does not wait for the window to be left time to queue its caption. A slow
  // machine cannot make the checks below fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(state.shouldsetcaption) << "the thread polls while the game window stays active";
  EXPECT_EQ(state.captiontoset.get(), "");
  EXPECT_EQ(input::caption_threads_alive(), 1);

  core.input().set_window_active(false);
  EXPECT_TRUE(eventually([&] { return !state.shouldsetcaption; }));
  // Read with no further wait, so the thread must store the text before it clears
  // shouldsetcaption.
  EXPECT_EQ(state.captiontoset.get(), "Tarnwick 3.1");
  EXPECT_TRUE(eventually([] { return input::caption_threads_alive() == 0; }));
}

TEST_F(CaptionTest, TheNextPromptEndsThePollingThreadWithoutACaption) {
  core::Globals& state = core::globals();
  // The game window stays active throughout, so the thread that each closed prompt starts would go
  // on polling until something stops it.
  core.input().set_window_active(true);
  for (int i = 0; i < 5; ++i) {
    at_tick(1, [] { key_down(WXK_RETURN); });
    run_prompt("Amount");
    EXPECT_LE(input::caption_threads_alive(), 1);
  }
  input::stop_caption_thread();
  // Checked without waiting, so stop_caption_thread may return only when the thread has ended.
  EXPECT_EQ(input::caption_threads_alive(), 0);
  EXPECT_FALSE(state.shouldsetcaption);
  EXPECT_EQ(state.captiontoset.get(), "");
}

TEST_F(CaptionTest, AFailingWindowServiceEndsTheThreadQuietly) {
  core::install_game_window(std::make_shared<FailingWindow>());
  at_tick(1, [] { key_down(WXK_RETURN); });
  run_prompt("Amount");
  // The exception is thrown on the caption thread, and one that left a thread's function would end
  // the whole program. The thread must therefore catch it, end, and queue no caption.
  EXPECT_TRUE(eventually([] { return input::caption_threads_alive() == 0; }));
  EXPECT_EQ(core::globals().captiontoset.get(), "");
}

}  // namespace
}  // namespace input_test
