// The prompt's key, character and text handlers and its focus check.
#include <unicode/uchar.h>

#include <algorithm>
#include <stdexcept>

#include "common/utf8.h"
#include "core/globals.h"
#include "core/speech.h"
#include "failures.h"
#include "input/dialog.h"
#include "key_echo.h"
#include "typing_sounds.h"

namespace input {
namespace {

using detail::drop_feedback_failure;
using detail::TypingSound;

void say(const std::string& text) {
  drop_feedback_failure([&] { core::speak(text); });
}

void sound(TypingSound which) {
  drop_feedback_failure([&] { detail::play_typing_sound(which); });
}

// F1 and F2: a preference of 0 or 1 flips and is saved; any other value is left alone.
void toggle(int& preference, const char* enabled, const char* disabled) {
  if (preference != 0 && preference != 1) return;
  const bool turning_on = preference == 0;
  say(turning_on ? enabled : disabled);
  preference = turning_on ? 1 : 0;
  drop_feedback_failure([] { core::writeprefs(); });
}

// In password style nothing typed is spoken; the typing sounds still play.
bool password_style() {
  const wxTextCtrl* control = prompt_windows().text_ctrl;
  return control != nullptr && control->HasFlag(wxTE_PASSWORD);
}

// Shift+Enter: a line feed at the insertion point, and the caret right after it.
void insert_line_break(wxTextCtrl& control) {
  const long point = control.GetInsertionPoint();
  const wxString value = control.GetValue();
  const size_t cut = std::clamp<long>(point, 0, static_cast<long>(value.length()));
  control.SetValue(value.Left(cut) + wxString("\n") + value.Mid(cut));
  control.SetInsertionPoint(std::min<long>(static_cast<long>(cut) + 1, control.GetLastPosition()));
}

// Letters, numbers, punctuation and symbols are echoed; separators, controls, marks, format
// characters, unassigned code points and surrogates are not.
bool is_echoed(UChar32 code_point) {
  constexpr uint32_t ECHOED = U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return (U_GET_GC_MASK(code_point) & ECHOED) != 0;
}

void handle_key_down(CustomTextInputDialog& dialog, wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  core::Globals& state = core::globals();
  // Tab, Enter and Escape are the prompt's own. Every other key goes on to the control, also when
  // a step below fails.
  if (key != WXK_TAB && key != WXK_RETURN && key != WXK_ESCAPE) event.Skip();

  if (key == WXK_TAB) {
    say(dialog.title);
    return;
  }
  if (key == WXK_F1) toggle(state.keytheme, "Keyboard theme enabled", "Keyboard theme disabled");
  if (key == WXK_F2)
    toggle(state.charrepeat, "Character repeat enabled", "Character repeat disabled");
  if (state.keytheme == 1 && key == WXK_BACK) sound(TypingSound::backspace);
  if (state.keytheme == 1 && key == WXK_RETURN) sound(TypingSound::enter);
  if (state.charrepeat == 1 && key == WXK_SPACE && !password_style()) say("Space");
  if (state.keytheme == 1 && key == WXK_SPACE) sound(TypingSound::space);

  if (key == WXK_RETURN) {
    if (event.ShiftDown()) {
      if (wxTextCtrl* control = prompt_windows().text_ctrl) insert_line_break(*control);
      say("New line inserted.");
      return;
    }
    if (event.ControlDown()) dialog.should_translate = true;
    dialog.on_ok();
    return;
  }
  if (key == WXK_ESCAPE) dialog.on_cancel();
}

void handle_char(wxKeyEvent& event) {
  // The character is typed whether or not it is echoed.
  event.Skip();
  const long long code = static_cast<long long>(event.GetUnicodeKey());
  if (code == WXK_NONE || code < 0 || code > 0x10FFFF) return;
  const auto code_point = static_cast<UChar32>(code);
  if (!is_echoed(code_point)) return;
  core::Globals& state = core::globals();
  if (state.charrepeat == 1 && !password_style()) {
    say(input_box_speak(common::to_utf8(static_cast<char32_t>(code_point))));
  }
  if (state.keytheme == 1) sound(TypingSound::character);
}

}  // namespace

void CustomTextInputDialog::on_key_down(wxKeyEvent& event) {
  run_guarded([&] { handle_key_down(*this, event); });
}

void CustomTextInputDialog::on_char(wxKeyEvent& event) {
  run_guarded([&] { handle_char(event); });
}

void CustomTextInputDialog::on_text_changed(wxCommandEvent& event) {
  event.Skip();
  log_input_debug("text changed");
}

void CustomTextInputDialog::debug_focus() {
  if (closed) return;
  wxTextCtrl* control = prompt_windows().text_ctrl;
  if (control == nullptr) return;
  FocusTriple seen;
  try {
    PromptPlatform& platform = prompt_platform();
    seen = FocusTriple{platform.foreground_window(), platform.focus_window(),
                       platform.handle_of(*control)};
  } catch (const std::runtime_error&) {
    // A control that went away under the toolkit; the next check reads again.
    return;
  }
  if (last_focus_debug != seen) {
    last_focus_debug = seen;
    log_input_debug("focus changed");
  }
}

}  // namespace input
