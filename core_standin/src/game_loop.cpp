#include "game_loop.h"

#include "core/globals.h"

namespace core_standin {

void install_game_loop() {
  core::Globals& state = core::globals();
  state.netloop = [](bool) {};
  state.fallloop = [] {};
  state.fallingloop = [] {};
  state.mouse_update = [] {};
  state.ver = "stand-in";
}

}  // namespace core_standin
