#pragma once
// What the prompt's tests share: a fixture with the recording fakes (core and window-system
// seam), key events sent to the edit control as the toolkit delivers them, one-shot actions
// inside the prompt's loop, and a watchdog on every loop so that a prompt that never closes
// fails its test instead of hanging the suite.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/testing/fake_core.h"
#include "input/dialog.h"
#include "input/prompt.h"
#include "input/testing/one_shot.h"
#include "input/testing/recording_platform.h"

namespace input_test {

using input::testing::OneShot;

class PromptTest : public ::testing::Test {
 public:
  // The edit control of the open prompt (null when there is none).
  static wxTextCtrl* control();

 protected:
  PromptTest();
  ~PromptTest() override;

  // A key press or a typed character delivered to the edit control; true when the prompt
  // passed it on to the control's own handling.
  static bool key_down(int key_code, int modifiers = wxMOD_NONE);
  // The same for a given control (one that a closed prompt took away, say).
  static bool key_down_to(wxTextCtrl* target, int key_code, int modifiers = wxMOD_NONE);
  static bool character(char32_t code_point);
  // Types text as a player would: key-down, then the character, which the control inserts when
  // it reaches it.
  static void type(const std::u32string& text);

  // Runs `action` once, at the first fast tick of an open prompt on which `condition` holds
  // (checked after the game loop's steps of that tick). Actions run in the order given, one per
  // tick at most; at_tick(n, ...) waits for the n-th tick of the test.
  void when(std::function<bool()> condition, std::function<void()> action);
  void at_tick(int tick, std::function<void()> action);
  int ticks() const { return ticks_; }
  // get_input under the watchdog: a loop still running after the budget fails the test and is
  // closed.
  std::string run_prompt(const std::string& title, const std::string& default_text = "",
                         bool timerr = false);

  // The core calls without the game loop's steps, which every fast tick repeats.
  std::vector<std::string> calls_besides_loop() const;
  std::vector<std::string> spoken() { return core.speech().texts(); }
  std::vector<std::string> sounds() { return core.pool().played(); }

  core::testing::FakeCore core;
  std::shared_ptr<input::testing::RecordingPlatform> platform;

 private:
  struct PendingAction {
    std::function<bool()> condition;
    std::function<void()> action;
  };
  std::vector<PendingAction> actions_;
  int ticks_ = 0;
  OneShot* watchdog_ = nullptr;
  bool watchdog_started_ = false;
};

}  // namespace input_test
