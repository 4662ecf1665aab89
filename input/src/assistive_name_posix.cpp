// The edit control's accessible name on GTK, through ATK on the widget that takes the focus.
#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include "assistive_name.h"

namespace input::detail {
namespace {

// A multi-line control is a scrolled window around its text view; a screen reader lands on the
// text view, and a name on the scrolled window leaves the focused node unnamed.
GtkWidget* focus_widget(wxTextCtrl& control) {
  GtkWidget* widget = control.GetHandle();
  if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (child != nullptr) return child;
  }
  return widget;
}

}  // namespace

void name_for_screen_readers(wxTextCtrl& control, const std::string& title) {
  GtkWidget* widget = focus_widget(control);
  if (widget == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (accessible == nullptr) return;
  // ATK copies both texts; they are UTF-8, as the title is.
  atk_object_set_name(accessible, title.c_str());
  atk_object_set_description(accessible, title.c_str());
}

}  // namespace input::detail
