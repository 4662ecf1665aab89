#include "prompt_typing.h"

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "key_script.h"

namespace core_standin {

namespace {

wxTextCtrl* shown_text_control(wxWindow& window) {
  if (!window.IsShown()) return nullptr;
  if (auto* control = dynamic_cast<wxTextCtrl*>(&window)) return control;
  for (wxWindow* child : window.GetChildren()) {
    if (wxTextCtrl* control = shown_text_control(*child)) return control;
  }
  return nullptr;
}

// The prompt's edit control: retired controls are hidden, the open one is shown. Its parent
// frame stays hidden, so the search starts at every top-level window's children.
wxTextCtrl* open_prompt_control() {
  for (wxWindow* top : wxTopLevelWindows) {
    for (wxWindow* child : top->GetChildren()) {
      if (wxTextCtrl* control = shown_text_control(*child)) return control;
    }
  }
  return nullptr;
}

void press(wxTextCtrl& control, int key) {
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = key;
  event.SetEventObject(&control);
  event.SetId(control.GetId());
  control.ProcessWindowEvent(event);
}

}  // namespace

void drive_open_prompt() {
  if (!key_script_active() || wxTopLevelWindows.empty()) return;
  wxTextCtrl* control = open_prompt_control();
  if (control == nullptr) return;
  if (key_script_finished()) {
    press(*control, WXK_ESCAPE);
    return;
  }
  if (std::optional<std::string> text = take_typed_text()) {
    control->WriteText(wxString::FromUTF8(text->c_str()));
    press(*control, WXK_RETURN);
  }
}

}  // namespace core_standin
