#pragma once
// What a run sets up on a menu that has a screen: the shared fonts, when no run made them yet,
// and the layout and colour fields that drawing reads, sized to the screen.

#include <optional>
#include <string>

#include "corvane/menu.h"

namespace corvane {

// Lays the menu out on its screen with the intro as its title. True without a screen (nothing
// to lay out); false, after the one log line, when the fonts cannot be made.
bool lay_out_on_screen(menu& m, const std::optional<std::string>& intro);

}  // namespace corvane
