#pragma once
// The prompt's window-system seam: putting the prompt's toolkit windows inside the game window,
// giving the keyboard focus back to the game window, and reading which native windows are in
// front and focused. On Windows these are user32 calls on native window handles; elsewhere the
// prompt's frame is shown over the game window instead. Tests install a recording fake.
//
// A native handle travels as an integer; 0 means none. Every operation must cope with a game
// window of handle 0 (no native window, as under SDL's dummy driver) without failing.

#include <cstdint>
#include <memory>

class wxWindow;

namespace input {

using NativeHandle = std::intptr_t;

class PromptPlatform {
 public:
  virtual ~PromptPlatform() = default;
  // Moves the toolkit window's native window into the game window (user32 SetParent). The
  // result is not used: a window that cannot be moved stays where the toolkit put it.
  virtual void set_parent(wxWindow& window, NativeHandle game_window) = 0;
  // Gives the keyboard focus to that native window (user32 SetFocus).
  virtual void set_focus(NativeHandle window) = 0;
  // The window in front and the window with the keyboard focus (user32 GetForegroundWindow and
  // GetFocus); 0 when there is none.
  virtual NativeHandle foreground_window() = 0;
  virtual NativeHandle focus_window() = 0;
  // The toolkit window's own native handle (its GetHandle).
  virtual NativeHandle handle_of(wxWindow& window) = 0;
};

// The platform every later call goes to; an empty pointer goes back to the native one.
void install_prompt_platform(std::shared_ptr<PromptPlatform> platform);
PromptPlatform& prompt_platform();

// The toolkit window's own native handle (wxWindow::GetHandle) as an integer: an HWND on
// Windows, a widget address elsewhere.
NativeHandle toolkit_handle(wxWindow& window);

// This system's own implementation (Windows or X11, chosen when the module is built).
std::shared_ptr<PromptPlatform> make_native_prompt_platform();

}  // namespace input
