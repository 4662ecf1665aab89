#include "input/dialog.h"

#include <wx/app.h>

#include <utility>

#include "assistive_name.h"
#include "caption_thread.h"
#include "common/absorb.h"
#include "core/globals.h"
#include "failures.h"
#include "game_window.h"

namespace input {
namespace {

constexpr int EDIT_WIDTH = 1920;
constexpr int EDIT_HEIGHT = 1080;

NativeHandle game_window_handle() { return core::globals().window_handle.value_or(0); }

void move_into_game_window(wxWindow& window) {
  prompt_platform().set_parent(window, game_window_handle());
}

// Hands the accessibility object to the edit control where the toolkit takes it; elsewhere the
// prompt keeps it.
TextInputAccessible* attach_accessible(wxTextCtrl& control,
                                       std::unique_ptr<TextInputAccessible>& made) {
#if wxUSE_ACCESSIBILITY
  // SetAccessible takes ownership (and deletes the object an earlier prompt gave it).
  TextInputAccessible* accessible = made.release();
  control.SetAccessible(accessible);
  return accessible;
#else
  (void)control;
  return made.get();
#endif
}

}  // namespace

CustomTextInputDialog::CustomTextInputDialog(const std::string& title, bool iconify,
                                             const std::string& english_title) {
  ensure_wx_app();
  PromptWindows& windows = prompt_windows();
  core::Globals& state = core::globals();

  last_focus_debug.reset();
  closed = false;
  // Ends a caption thread of an earlier prompt that is still polling, without a caption.
  detail::stop_caption_polling();
  this->title = title;

  // One hidden parent frame for every prompt: made whenever there is none.
  if (!windows.tempframe) windows.tempframe = new wxFrame(nullptr, wxID_ANY, wxString());
  wxFrame& parent = *windows.tempframe;

  if (!state.doted && title != detail::PROMPT_CAPTION) {
    detail::set_game_window_caption(detail::PROMPT_CAPTION);
  }

  wxFrame* throwaway = new wxFrame(nullptr, wxID_ANY, wxString());
  move_into_game_window(*throwaway);
  throwaway->Destroy();

  setcaption = false;
  state.iconify = iconify;

  if (!windows.templabel) {
    windows.templabel =
        new wxStaticText(&parent, wxID_ANY, wxString::FromUTF8("Tarnwick " + state.ver));
    move_into_game_window(*windows.templabel);
  }

  if (!windows.text_ctrl) {
    const long style =
        wants_password_style(english_title) ? wxTE_PASSWORD : wxTE_MULTILINE | wxTE_RICH2;
    windows.text_ctrl = new wxTextCtrl(&parent, wxID_ANY, wxString(), wxDefaultPosition,
                                       wxSize(EDIT_WIDTH, EDIT_HEIGHT), style);
    // 0 is the toolkit's "no limit of its own". wxGTK's multi-line control has no limit and
    // refuses the call.
#ifdef __WXGTK__
    if (windows.text_ctrl->IsSingleLine()) windows.text_ctrl->SetMaxLength(0);
#else
    windows.text_ctrl->SetMaxLength(0);
#endif
    move_into_game_window(*windows.text_ctrl);
  } else {
    windows.text_ctrl->Clear();
    windows.text_ctrl->Enable();
  }
  wxTextCtrl& control = *windows.text_ctrl;
  const wxString shown_title = wxString::FromUTF8(title);
  control.SetName(shown_title);
  control.SetHelpText(shown_title);

  owned_accessible_ = std::make_unique<TextInputAccessible>(title);
  accessible = attach_accessible(control, owned_accessible_);
  detail::name_for_screen_readers(control, title);

  if (!windows.label) {
    windows.label = new wxStaticText(&parent, wxID_ANY, shown_title);
    move_into_game_window(*windows.label);
  } else {
    windows.label->SetLabel(shown_title);
    windows.label->Enable();
  }

  bind_handlers(control);
  log_input_debug("prompt opened: " + title);
}

CustomTextInputDialog::~CustomTextInputDialog() {
  unbind_handlers();
  destroy_retired_controls();
  PromptWindows& windows = prompt_windows();
  if (windows.active_input_dialog == this) windows.active_input_dialog = nullptr;
}

void CustomTextInputDialog::bind_handlers(wxTextCtrl& control) {
  control.Bind(wxEVT_KEY_DOWN, &CustomTextInputDialog::on_key_down, this);
  control.Bind(wxEVT_CHAR, &CustomTextInputDialog::on_char, this);
  control.Bind(wxEVT_TEXT, &CustomTextInputDialog::on_text_changed, this);
  bound_control_ = &control;
}

void CustomTextInputDialog::unbind_handlers() {
  if (wxTextCtrl* control = bound_control_) {
    control->Unbind(wxEVT_KEY_DOWN, &CustomTextInputDialog::on_key_down, this);
    control->Unbind(wxEVT_CHAR, &CustomTextInputDialog::on_char, this);
    control->Unbind(wxEVT_TEXT, &CustomTextInputDialog::on_text_changed, this);
  }
  bound_control_ = nullptr;
}

void CustomTextInputDialog::retire(wxWindow* window) {
  if (window == nullptr) return;
  window->Hide();
  retired_.emplace_back(window);
}

void CustomTextInputDialog::destroy_retired_controls() {
  std::vector<wxWeakRef<wxWindow>> retired = std::move(retired_);
  retired_.clear();
  for (wxWeakRef<wxWindow>& window : retired) {
    if (window) window->Destroy();
  }
}

void CustomTextInputDialog::on_ok(wxEvent* /*event*/) { close(true); }

void CustomTextInputDialog::on_cancel(wxEvent* /*event*/) { close(false); }

void CustomTextInputDialog::close(bool take_text) {
  if (closed) return;
  closed = true;
  log_input_debug(take_text ? "accept" : "cancel");
  core::Globals& state = core::globals();
  PromptWindows& windows = prompt_windows();

  // The answer is settled first, so no later step can leave an earlier prompt's text in it.
  if (take_text && windows.text_ctrl) {
    const wxString value = windows.text_ctrl->GetValue();
    const wxScopedCharBuffer text = value.utf8_str();
    entered_text.assign(text.data(), text.length());
  } else {
    entered_text.clear();
  }

  run_guarded([&] {
    detail::set_game_window_caption(detail::PROMPT_CAPTION);
    prompt_platform().set_focus(game_window_handle());
  });

  // The handlers stay bound until this prompt goes away: the toolkit may still be walking them
  // for the event that closed it.
  run_guarded([&] {
    retire(windows.text_ctrl);
    windows.text_ctrl = nullptr;
  });
  run_guarded([&] {
    retire(windows.label);
    windows.label = nullptr;
  });

  state.keys_held.clear();
  if (loop_running && windows.app != nullptr) {
    log_input_debug("asking the loop to end");
    windows.app->ExitMainLoop();
  }
  detail::clear_game_screen();
}

void CustomTextInputDialog::run_guarded(const std::function<void()>& body) noexcept {
  try {
    detail::drop_feedback_failure(body);
  } catch (...) {
    fail(std::current_exception());
  }
}

void CustomTextInputDialog::fail(std::exception_ptr failure) noexcept {
  if (!failure_) failure_ = std::move(failure);
  // The first failure is the one get_input raises; closing as far as it goes is all we can do.
  common::absorb<common::AnyFailure>([this] { on_cancel(); });
}

}  // namespace input
