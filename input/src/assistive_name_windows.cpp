// On Windows the prompt's TextInputAccessible, handed to the control, answers the screen reader's
// name and description queries itself.
#include <string>

#include "assistive_name.h"

namespace input::detail {

void name_for_screen_readers(wxTextCtrl& /*control*/, const std::string& /*title*/) {}

}  // namespace input::detail
