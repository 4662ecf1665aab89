#pragma once
// The edit control's name and description as the platform's screen readers hear them.
//
// Where the toolkit's accessibility object reaches the platform's accessibility layer (Windows),
// the prompt's TextInputAccessible answers for the control and nothing more is needed here. On
// GTK the toolkit's window name and accessibility object never reach ATK, so the title goes onto
// the native widget that takes the focus: the entry of a password control, the text view inside
// the scrolled window of a multi-line one. A reused control is renamed for each prompt.

#include <string>

class wxTextCtrl;

namespace input::detail {

void name_for_screen_readers(wxTextCtrl& control, const std::string& title);

}  // namespace input::detail
