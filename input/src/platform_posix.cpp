// The prompt's window-system seam on X11 (GTK). Toolkit windows cannot be moved into the SDL
// game window here, so the prompt's frame is shown over it instead, and handing the focus back
// hides that frame and raises the game window. Native handles are never dereferenced: a game
// window without one (SDL's dummy driver) changes nothing.
#ifndef _WIN32

#include <SDL.h>
#include <wx/frame.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "input/platform.h"

namespace input {
namespace {

NativeHandle handle_value(wxWindow* window) {
  return window == nullptr ? 0 : toolkit_handle(*window);
}

class X11PromptPlatform : public PromptPlatform {
 public:
  void set_parent(wxWindow& window, NativeHandle /*game_window*/) override {
    wxWindow* top = wxGetTopLevelParent(&window);
    // A top-level window of its own has nothing to be shown in; it stays as the toolkit made it.
    if (top == nullptr || top == &window) return;
    place_over_game_window(*top);
    if (!top->IsShown()) top->Show();
    top->Raise();
    remember(top);
  }

  void set_focus(NativeHandle /*window*/) override {
    for (wxWeakRef<wxWindow>& frame : shown_) {
      if (frame) frame->Hide();
    }
    shown_.clear();
    if (SDL_Window* game = core::globals().window) SDL_RaiseWindow(game);
  }

  NativeHandle foreground_window() override { return handle_value(wxGetActiveWindow()); }
  NativeHandle focus_window() override { return handle_value(wxWindow::FindFocus()); }
  NativeHandle handle_of(wxWindow& window) override { return handle_value(&window); }

 private:
  static void place_over_game_window(wxWindow& frame) {
    SDL_Window* game = core::globals().window;
    if (game == nullptr) return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(game, &x, &y);
    SDL_GetWindowSize(game, &width, &height);
    if (width > 0 && height > 0) frame.SetSize(x, y, width, height);
  }

  void remember(wxWindow* frame) {
    std::erase_if(shown_, [](const wxWeakRef<wxWindow>& known) { return !known; });
    const bool known = std::any_of(shown_.begin(), shown_.end(),
                                   [frame](const wxWeakRef<wxWindow>& w) { return w == frame; });
    if (!known) shown_.emplace_back(frame);
  }

  std::vector<wxWeakRef<wxWindow>> shown_;
};

}  // namespace

std::shared_ptr<PromptPlatform> make_native_prompt_platform() {
  return std::make_shared<X11PromptPlatform>();
}

}  // namespace input

#endif  // !_WIN32
