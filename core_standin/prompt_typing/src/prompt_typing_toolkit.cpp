// The stand-in's typing helper: finds the open prompt's edit control among the toolkit's windows
// and types into it as a player would.
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <string>

#include "common/module.h"
#include "core_standin/prompt_typing_operations.h"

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

bool prompt_is_open() { return open_prompt_control() != nullptr; }

void type_and_accept(const std::string& text) {
  wxTextCtrl* control = open_prompt_control();
  if (control == nullptr) return;
  control->WriteText(wxString::FromUTF8(text.c_str()));
  press(*control, WXK_RETURN);
}

void cancel() {
  if (wxTextCtrl* control = open_prompt_control()) press(*control, WXK_ESCAPE);
}

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<core_standin::typing_operations::prompt_is_open>(&prompt_is_open),
    tarnwick::operation<core_standin::typing_operations::type_and_accept>(&type_and_accept),
    tarnwick::operation<core_standin::typing_operations::cancel>(&cancel),
};

}  // namespace

TARNWICK_MODULE_ENTRY(standin_prompt_typing) {
  return tarnwick::ModuleTable{"standin_prompt_typing", operations};
}
