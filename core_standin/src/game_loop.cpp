#include "game_loop.h"

#include "core/globals.h"
#include "prompt_typing.h"

namespace core_standin {

void install_game_loop() {
  core::Globals& state = core::globals();
  // The prompt steps the network while it is open: the key script types into it there.
  state.netloop = [](bool) { drive_open_prompt(); };
  state.fallloop = [] {};
  state.fallingloop = [] {};
  state.mouse_update = [] {};
  state.ver = "stand-in";
}

}  // namespace core_standin
