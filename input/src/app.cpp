#include <wx/app.h>
#include <wx/init.h>

#include "common/utf8.h"
#include "input/dialog.h"
#include "input/errors.h"
#include "toolkit_assertions.h"

namespace input {
namespace {

// The application object this module makes when the process has none: it does nothing on
// start, since the game core, not the toolkit, owns main.
class PromptApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

bool& started_here() {
  static bool started = false;
  return started;
}

}  // namespace

// Never destroyed: the module's exit hook gives the toolkit back at process end, which may come
// after static destruction has begun, and must still find the windows it is to destroy.
PromptWindows& prompt_windows() {
  static PromptWindows* const windows = new PromptWindows;
  return *windows;
}

wxApp* ensure_wx_app() {
  PromptWindows& windows = prompt_windows();
  if (windows.app != nullptr) return windows.app;
  detail::route_toolkit_assertions();
  if (wxApp* running = wxTheApp) {
    windows.app = running;
    return running;
  }
  wxApp::SetInstance(new PromptApp);
  static char program_name[] = "tarnwick";
  static char* arguments[] = {program_name, nullptr};
  int argument_count = 1;
  if (!wxEntryStart(argument_count, arguments)) {
    // wxEntryStart has given the application object up already when it failed early; make sure.
    if (wxApp::GetInstance() != nullptr) {
      delete wxApp::GetInstance();
      wxApp::SetInstance(nullptr);
    }
    throw ToolkitUnavailable("the toolkit cannot start: no display to show the prompt on");
  }
  if (!wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    throw ToolkitUnavailable("the toolkit's application did not start");
  }
  started_here() = true;
  // The prompt's frames come and go; the end of one must never end the loop of a prompt.
  wxTheApp->SetExitOnFrameDelete(false);
  windows.app = wxTheApp;
  return windows.app;
}

void end_wx_app() {
  PromptWindows& windows = prompt_windows();
  if (!started_here()) {
    windows = PromptWindows{};
    return;
  }
  // The hidden frame holds the version label and any control left behind.
  if (wxFrame* frame = windows.tempframe) delete frame;
  windows = PromptWindows{};
  wxTheApp->OnExit();
  wxEntryCleanup();
  started_here() = false;
}

void log_input_debug(const std::string& /*message*/) {}

bool wants_password_style(const std::string& title) {
  return common::to_lower(title).find("password") != std::string::npos &&
         title.find("who'se password") == std::string::npos;
}

}  // namespace input
