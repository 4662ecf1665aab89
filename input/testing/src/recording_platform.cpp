/*
 * Writes each parent or focus request down as text and answers handle reads from fields the test
 * sets. With fail_handle_reads on, the three reads throw instead, while the two requests are still
 * recorded.
 */
#include "input/testing/recording_platform.h"

#include <wx/stattext.h>
#include <wx/window.h>

namespace input::testing {
namespace {

// A label gives "wxStaticText 'Amount'", another window just its class name, such as "wxFrame".
std::string describe(wxWindow& window) {
  std::string text = std::string(wxString(window.GetClassInfo()->GetClassName()).utf8_str());
  if (auto* label = dynamic_cast<wxStaticText*>(&window)) {
    text += " '" + std::string(label->GetLabel().utf8_str()) + "'";
  }
  return text;
}

}  // namespace

void RecordingPlatform::set_parent(wxWindow& window, NativeHandle game_window) {
  calls_.push_back("SetParent(" + describe(window) + ", " + std::to_string(game_window) + ")");
}

void RecordingPlatform::set_focus(NativeHandle window) {
  calls_.push_back("SetFocus(" + std::to_string(window) + ")");
}

// Counted before the throw, so a failed read counts too; focus_window and handle_of leave the
// counter alone.
NativeHandle RecordingPlatform::foreground_window() {
  ++focus_reads_;
  if (fail_handle_reads) throw std::runtime_error("the window is gone");
  return foreground;
}

NativeHandle RecordingPlatform::focus_window() {
  if (fail_handle_reads) throw std::runtime_error("the window is gone");
  return focus;
}

NativeHandle RecordingPlatform::handle_of(wxWindow& window) {
  if (fail_handle_reads) throw std::runtime_error("the window is gone");
  return reinterpret_cast<NativeHandle>(&window);
}

}  // namespace input::testing
