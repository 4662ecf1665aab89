/*
 * Sets the listener's gain only when the window's state changes, with `muted` as the memory
 * between calls; `mastervolume` is left untouched, so unmuting can restore from it.
 */
#include "window_muting.h"

#include "core/sound.h"
#include "core/window.h"

namespace corvane {
namespace {

constexpr double MUTED_GAIN = 1e-08;

}  // namespace

void mute_while_window_inactive(core::Globals& state) {
  const bool active = core::is_game_window_active();
  if (!state.muted && !active) {
    core::listener()->_set_gain(MUTED_GAIN);
    state.muted = true;
  } else if (state.muted && active) {
    core::listener()->_set_gain(state.mastervolume);
    state.muted = false;
  }
}

}  // namespace corvane
