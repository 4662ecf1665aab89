#pragma once
// The prompt object and the toolkit windows it builds or reuses.
//
// The prompt's controls are toolkit windows moved into the game window (through the platform
// seam, input/platform.h): an edit control in password style or multi-line rich style, a title
// label and a version label, all children of one hidden parent frame. The edit control carries
// the prompt's title as its window name, help text and accessibility name, so that a screen
// reader announces it. get_input (input/prompt.h) makes one prompt object per call.
//
// Everything here runs on the main thread, the one that owns the game window and the toolkit.

#include <wx/defs.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#if wxUSE_ACCESSIBILITY
#include <wx/access.h>
#endif

#include "input/platform.h"

class wxApp;

namespace input {

#if wxUSE_ACCESSIBILITY
using AccessStatus = wxAccStatus;
inline constexpr AccessStatus ACCESS_OK = wxACC_OK;
using AccessibilityBase = wxAccessible;
#else
// Stands in for the toolkit's accessibility base where the toolkit has none, so that the
// prompt's accessibility object exists in either case. No fields and no behaviour.
class AccessibleFallback {
 public:
  template <typename... Arguments>
  explicit AccessibleFallback(Arguments&&...) {}
  virtual ~AccessibleFallback() = default;
};
enum class AccessStatus { ok };
inline constexpr AccessStatus ACCESS_OK = AccessStatus::ok;
using AccessibilityBase = AccessibleFallback;
#endif

// The edit control's accessibility object: the prompt's title as the name and the description
// of the control and of any child id, whether or not the control has such a child.
class TextInputAccessible : public AccessibilityBase {
 public:
  explicit TextInputAccessible(std::string title);

#if wxUSE_ACCESSIBILITY
  wxAccStatus GetName(int childId, wxString* name) override;
  wxAccStatus GetDescription(int childId, wxString* description) override;
#else
  AccessStatus GetName(int childId, wxString* name);
  AccessStatus GetDescription(int childId, wxString* description);
#endif

  std::string title;
};

// The toolkit's application object: the one in the shared slot, else the process's running
// application, else a new one started for the process (the game core owns main). Raises
// ToolkitUnavailable when the toolkit cannot start; the slot then stays empty. The first call
// also routes the toolkit's assertions to standard error instead of its modal dialog (the test
// build then ends the process that met one).
wxApp* ensure_wx_app();

// Gives the toolkit back when this module started it: destroys the hidden frame and what it
// holds and shuts the toolkit down. The module's exit hook runs it at process end; an
// application the game core made is left alone.
void end_wx_app();

// The prompt's diagnostic hook: it discards what it is given.
void log_input_debug(const std::string& message);

// The password test of the edit control's style: `title` lower-cased contains "password" and
// `title` itself does not contain "who'se password" (compared with its case).
bool wants_password_style(const std::string& title);

class CustomTextInputDialog;

// The toolkit windows that outlive a prompt, and the open prompt. A slot that holds no window
// (never made, or destroyed) reads as null.
struct PromptWindows {
  wxApp* app = nullptr;
  wxWeakRef<wxTextCtrl> text_ctrl;
  wxWeakRef<wxStaticText> label;
  wxWeakRef<wxFrame> tempframe;
  wxWeakRef<wxStaticText> templabel;
  CustomTextInputDialog* active_input_dialog = nullptr;
};
PromptWindows& prompt_windows();

// Native handles seen by debug_focus: foreground window, focused window, the edit control.
using FocusTriple = std::tuple<NativeHandle, NativeHandle, NativeHandle>;

// One prompt. The constructor builds or reuses the controls; accept and cancel close it once.
// The handlers it binds on the edit control are unbound when it goes away, so a
// control that outlives it never calls into a dead prompt.
class CustomTextInputDialog {
 public:
  // `title` is what the player sees and hears (already translated); the password style is
  // chosen from `english_title`, the title before translation.
  CustomTextInputDialog(const std::string& title, bool iconify, const std::string& english_title);
  CustomTextInputDialog(const std::string& title, bool iconify)
      : CustomTextInputDialog(title, iconify, title) {}
  ~CustomTextInputDialog();
  CustomTextInputDialog(const CustomTextInputDialog&) = delete;
  CustomTextInputDialog& operator=(const CustomTextInputDialog&) = delete;

  // Key handling, bound on the edit control.
  void on_key_down(wxKeyEvent& event);
  void on_char(wxKeyEvent& event);
  void on_text_changed(wxCommandEvent& event);
  // Once a second from the slow tick; records the native focus state.
  void debug_focus();

  // Accept and cancel; the event is not used. The first of them closes the prompt.
  void on_ok(wxEvent* event = nullptr);
  void on_cancel(wxEvent* event = nullptr);

  // Runs a handler or tick body at the toolkit's boundary, where nothing may escape. Failures
  // of the game's feedback are dropped where they happen; any other failure is kept for
  // get_input to raise once the prompt is closed and cleaned up, and closes the prompt.
  void run_guarded(const std::function<void()>& body) noexcept;
  std::exception_ptr failure() const { return failure_; }

  // True while get_input runs the toolkit's loop for this prompt.
  bool loop_running = false;

  // Destroys the controls that accept or cancel took away (they cannot go while one of their
  // own handlers is still running). get_input calls it after the loop; so does the destructor.
  void destroy_retired_controls();

  std::optional<FocusTriple> last_focus_debug;
  bool closed = false;
  // This prompt's own answer and translate flag (Ctrl+Enter). get_input publishes them to the
  // shared state only once this prompt's loop returns, so a prompt opened while this one closes
  // can never answer for it.
  std::string entered_text;
  bool should_translate = false;
  std::string title;
  bool setcaption = false;
  // Handed to the edit control; where the toolkit takes it over, the control owns it.
  TextInputAccessible* accessible = nullptr;

 private:
  void close(bool take_text);
  void bind_handlers(wxTextCtrl& control);
  void unbind_handlers();
  void retire(wxWindow* window);
  void fail(std::exception_ptr failure) noexcept;

  wxWeakRef<wxTextCtrl> bound_control_;
  std::unique_ptr<TextInputAccessible> owned_accessible_;
  std::vector<wxWeakRef<wxWindow>> retired_;
  std::exception_ptr failure_;
};

}  // namespace input
