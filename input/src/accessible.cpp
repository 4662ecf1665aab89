#include <utility>

#include "input/dialog.h"

namespace input {

TextInputAccessible::TextInputAccessible(std::string title)
    : AccessibilityBase(), title(std::move(title)) {}

// The same answer for the control itself and for any child id, existing or not.
#if wxUSE_ACCESSIBILITY
wxAccStatus TextInputAccessible::GetName(int /*childId*/, wxString* name) {
#else
AccessStatus TextInputAccessible::GetName(int /*childId*/, wxString* name) {
#endif
  *name = wxString::FromUTF8(title);
  return ACCESS_OK;
}

#if wxUSE_ACCESSIBILITY
wxAccStatus TextInputAccessible::GetDescription(int /*childId*/, wxString* description) {
#else
AccessStatus TextInputAccessible::GetDescription(int /*childId*/, wxString* description) {
#endif
  *description = wxString::FromUTF8(title);
  return ACCESS_OK;
}

}  // namespace input
