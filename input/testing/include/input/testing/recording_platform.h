#pragma once
// The prompt's window-system seam as a recording fake: every call lands in calls() as
// "SetParent(<window>, <game handle>)" or "SetFocus(<handle>)", where <window> is the toolkit
// class and, for a label, its text: "SetParent(wxFrame, 7)", "SetParent(wxStaticText 'Tarnwick
// 1.0', 7)", "SetParent(wxTextCtrl, 7)". Nothing is moved and no focus changes. A toolkit
// window's handle is its address.

#include <stdexcept>
#include <string>
#include <vector>

#include "input/platform.h"

namespace input::testing {

class RecordingPlatform : public PromptPlatform {
 public:
  void set_parent(wxWindow& window, NativeHandle game_window) override;
  void set_focus(NativeHandle window) override;
  NativeHandle foreground_window() override;
  NativeHandle focus_window() override;
  NativeHandle handle_of(wxWindow& window) override;

  std::vector<std::string> calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }
  // How often the focus state was read (the foreground window, once per check).
  int focus_reads() const { return focus_reads_; }

  NativeHandle foreground = 0;
  NativeHandle focus = 0;
  // Reading a handle raises std::runtime_error, as a control the toolkit already dropped would.
  bool fail_handle_reads = false;

 private:
  std::vector<std::string> calls_;
  int focus_reads_ = 0;
};

}  // namespace input::testing
