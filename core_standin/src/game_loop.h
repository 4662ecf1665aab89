#pragma once
// The stand-in's game loop steps on the shared game state.

namespace core_standin {

// Sets netloop, fallloop, fallingloop and mouse_update: the stand-in has no network or world, so
// they do nothing but let the key script drive an open prompt; the window's events are pumped by
// process_events.
void install_game_loop();

}  // namespace core_standin
