// get_input and its timers, close_active_input.
#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <utility>

#include "caption_thread.h"
#include "common/absorb.h"
#include "core/events.h"
#include "core/game_loop.h"
#include "core/globals.h"
#include "core/service_slot.h"
#include "core/sound.h"
#include "core/window.h"
#include "game_window.h"
#include "input/dialog.h"
#include "input/prompt.h"
#include "translation/translate.h"

namespace input {
namespace {

constexpr double MUTED_GAIN = 1e-08;

// The ducking operations after begin_youtube_ducking was found: the core sets all three or none.
void call_ducking(const std::function<void()>& operation, const char* name) {
  if (!operation) throw core::ServiceMissing(name);
  operation();
}

// A continuous timer that runs one tick body at the toolkit's boundary.
class TickTimer : public wxTimer {
 public:
  TickTimer(CustomTextInputDialog& dialog, std::function<void()> tick)
      : dialog_(dialog), tick_(std::move(tick)) {}
  void Notify() override { dialog_.run_guarded(tick_); }

 private:
  CustomTextInputDialog& dialog_;
  std::function<void()> tick_;
};

std::unique_ptr<TickTimer> start_timer(CustomTextInputDialog& dialog, int period_ms,
                                       std::function<void()> tick) {
  auto timer = std::make_unique<TickTimer>(dialog, std::move(tick));
  timer->Start(period_ms, wxTIMER_CONTINUOUS);
  return timer;
}

// What every way out of get_input leaves behind, a failure included: the open-prompt slot
// cleared when it still holds this prompt, and media ducking ended when this call began it.
class PromptExit {
 public:
  explicit PromptExit(CustomTextInputDialog*& slot) : slot_(slot) {}
  ~PromptExit() {
    if (prompt_ != nullptr && slot_ == prompt_) slot_ = nullptr;
    if (duck_active_) {
      // Already leaving with a failure of its own, or ending the ducking failed: nothing else
      // to give it back with.
      common::absorb<common::AnyFailure>(
          [] { call_ducking(core::globals().end_youtube_ducking, "end_youtube_ducking"); });
    }
  }
  PromptExit(const PromptExit&) = delete;
  PromptExit& operator=(const PromptExit&) = delete;

  void watch(CustomTextInputDialog& prompt) { prompt_ = &prompt; }
  bool duck_active_ = false;

  // The normal end: ducking ends here, where its failure reaches the caller.
  void end_ducking() {
    if (!duck_active_) return;
    duck_active_ = false;
    call_ducking(core::globals().end_youtube_ducking, "end_youtube_ducking");
  }

 private:
  CustomTextInputDialog*& slot_;
  CustomTextInputDialog* prompt_ = nullptr;
};

}  // namespace

void on_timer2(bool youtube_duck_active) {
  for (int i = 0; i < NETLOOP_CALLS_PER_TICK; ++i) core::netloop(false);
  core::fallloop();
  core::fallingloop();
  if (core::globals().usemouse == 1) {
    core::process_events();
    core::mouse_update();
  }
  if (youtube_duck_active) {
    call_ducking(core::globals().apply_youtube_ducking_if_needed,
                 "apply_youtube_ducking_if_needed");
  }
}

void on_timer(CustomTextInputDialog& dialog) {
  if (dialog.closed) return;
  dialog.debug_focus();
  const bool active = core::is_game_window_active();
  core::Globals& state = core::globals();
  if (state.awindow == 1) {
    if (!state.muted && !active) {
      core::listener()->_set_gain(MUTED_GAIN);
      state.muted = true;
    } else if (state.muted && active) {
      core::listener()->_set_gain(state.mastervolume);
      state.muted = false;
    }
  }
  if (wxTextCtrl* control = prompt_windows().text_ctrl; control != nullptr && active) {
    control->SetFocus();
  }
}

void ont(CustomTextInputDialog& dialog) { dialog.on_ok(); }

std::string get_input(const std::string& title, const std::string& default_text, bool timerr,
                      bool iconify) {
  core::Globals& state = core::globals();
  state.should_translate = false;
  state.keycheck = false;

  PromptWindows& windows = prompt_windows();
  if (windows.active_input_dialog != nullptr && !windows.active_input_dialog->closed) {
    // Opened from inside an open prompt's tick: the open prompt owns the controls and the loop.
    log_input_debug("a prompt is open already");
    return "";
  }

  if (!state.window_handle) state.window_handle = detail::read_game_window_handle();
  const std::string shown_title = state.lang != "en" ? translation::translate(title) : title;

  PromptExit exit(windows.active_input_dialog);
  if (state.begin_youtube_ducking) {
    state.begin_youtube_ducking();
    exit.duck_active_ = true;
  }

  CustomTextInputDialog dialog(shown_title, iconify, title);
  windows.active_input_dialog = &dialog;
  exit.watch(dialog);

  const bool& duck_active = exit.duck_active_;
  std::unique_ptr<TickTimer> timer =
      start_timer(dialog, SLOW_TIMER_MS, [&dialog] { on_timer(dialog); });
  std::unique_ptr<TickTimer> timer2 =
      start_timer(dialog, FAST_TIMER_MS, [&duck_active] { on_timer2(duck_active); });
  std::unique_ptr<TickTimer> t;
  if (timerr) t = start_timer(dialog, FAST_TIMER_MS, [&dialog] { ont(dialog); });

  if (wxTextCtrl* control = windows.text_ctrl) {
    control->SetValue(wxString::FromUTF8(default_text));
    control->SetFocus();
  }

  // A prompt closed before its loop starts (from a handler of the steps above) needs no loop.
  if (!dialog.closed) {
    log_input_debug("entering the loop");
    dialog.loop_running = true;
    windows.app->MainLoop();
    dialog.loop_running = false;
    log_input_debug("the loop has returned");
  }
  // Published only now: a prompt opened and closed inside this loop has published its own.
  state.entered_text = dialog.entered_text;
  state.should_translate = dialog.should_translate;

  detail::start_caption_thread("Tarnwick ");
  detail::clear_game_screen();
  timer.reset();
  timer2.reset();
  t.reset();
  dialog.destroy_retired_controls();
  if (windows.active_input_dialog == &dialog) windows.active_input_dialog = nullptr;
  state.left_button_down = false;
  state.right_button_down = false;
  state.left_button_pressed = false;
  state.right_button_pressed = false;
  exit.end_ducking();

  if (dialog.failure()) std::rethrow_exception(dialog.failure());
  return dialog.entered_text;
}

void close_active_input() {
  PromptWindows& windows = prompt_windows();
  CustomTextInputDialog* open = windows.active_input_dialog;
  if (open != nullptr && windows.text_ctrl) {
    log_input_debug("closing the open prompt");
    open->on_cancel();
  } else {
    log_input_debug("no prompt to close");
  }
}

}  // namespace input
