#pragma once
// Window-focus muting while a menu runs: the game goes silent while its window is not active
// and gets its master volume back when the window is active again.

#include "core/globals.h"

namespace corvane {

// One check of the window: mutes or unmutes the listener when the window's state and `muted`
// disagree; does nothing when they agree.
void mute_while_window_inactive(core::Globals& state);

}  // namespace corvane
