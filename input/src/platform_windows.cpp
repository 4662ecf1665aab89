// The prompt's window-system seam on Windows: user32 on native window handles. Handles are the
// toolkit's HWNDs (wxWindow::GetHandle on wxMSW, through toolkit_handle).
#ifdef _WIN32

#include <windows.h>

#include <memory>

#include "input/platform.h"

namespace input {
namespace {

HWND as_window(NativeHandle handle) { return reinterpret_cast<HWND>(handle); }
NativeHandle as_handle(HWND window) { return reinterpret_cast<NativeHandle>(window); }

class WindowsPromptPlatform : public PromptPlatform {
 public:
  void set_parent(wxWindow& window, NativeHandle game_window) override {
    HWND child = as_window(toolkit_handle(window));
    // A null new parent would make the window a child of the desktop instead; without a game
    // window the toolkit's placement stands.
    if (child == nullptr || game_window == 0) return;
    // The previous parent it answers, or null on failure, is not needed.
    SetParent(child, as_window(game_window));
  }

  void set_focus(NativeHandle window) override {
    // A null window would make the thread ignore keystrokes; leave the focus alone instead.
    if (window == 0) return;
    SetFocus(as_window(window));
  }

  NativeHandle foreground_window() override { return as_handle(GetForegroundWindow()); }
  NativeHandle focus_window() override { return as_handle(GetFocus()); }

  NativeHandle handle_of(wxWindow& window) override { return toolkit_handle(window); }
};

}  // namespace

std::shared_ptr<PromptPlatform> make_native_prompt_platform() {
  return std::make_shared<WindowsPromptPlatform>();
}

}  // namespace input

#endif  // _WIN32
