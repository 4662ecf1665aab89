#pragma once
// The volume keys every menu serves: Shift+End and Shift+Home step the game's master volume by
// tenths, Page Up and Page Down step the menu music by 1 between -50 and 0. Each step saves the
// preferences.

#include "core/globals.h"

namespace corvane {

// Shift+End: a tenth down, or only "game sounds muted" when the volume is below a tenth already.
void lower_master_volume(core::Globals& state);
// Shift+Home: a tenth up, or only "max volume" when the volume is at its top already.
void raise_master_volume(core::Globals& state);
// Page Up (+1) or Page Down (-1): the music volume within its bounds, saved; the core's second
// sound object `s` likewise, unsaved.
void step_music_volume(core::Globals& state, int direction);

}  // namespace corvane
