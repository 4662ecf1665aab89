#include <wx/app.h>
#include <wx/frame.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "assistive_name.h"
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

// The toolkit's first windows of each kind cost far more than later ones (themes, fonts, widget
// classes and accessibility objects load then): made, realized without being shown, and thrown
// away once as the toolkit starts, so that the game's first prompt, with the toolkit started on
// an idle pass ahead of it, costs about what a later one does.
void load_the_prompts_window_kinds() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxString());
  auto* edit = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_RICH2);
  detail::name_for_screen_readers(*edit, "Tarnwick");
  new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
  new wxStaticText(frame, wxID_ANY, wxString("Tarnwick"));
#ifdef __WXGTK__
  for (wxWindow* child : frame->GetChildren()) gtk_widget_realize(child->GetHandle());
#endif
  delete frame;
}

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
  load_the_prompts_window_kinds();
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
