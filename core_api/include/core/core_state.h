#pragma once
// Fields of the shared game state that the core's sound, input, window and network use, and
// the prompt's answer to its caller.

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/controller.h"
#include "core/network.h"
#include "core/sound.h"

struct SDL_Surface;
struct SDL_Window;

namespace core {

struct CoreState {
  // The game's shared sound pool.
  std::shared_ptr<SoundPoolObject> p;
  // The connection to the game server.
  std::shared_ptr<Network> n;

  // Master volume, the listener's gain; stepped by 0.1 without rounding.
  double mastervolume = 1.0;
  // True while the listener is muted because the game window lost the focus.
  bool muted = false;
  // 1: mute the game while its window is not active.
  int awindow = 0;

  // The keys the core counts as held; key_down reads it, a closing prompt empties it.
  std::set<int> keys_held;
  // The connected controllers, and the one the menus read (a controller, a wrapper over all of
  // them, or nothing).
  std::vector<std::shared_ptr<Controller>> sticks;
  std::shared_ptr<ControllerState> stick;

  // The game window and its drawing surface; nothing while there is no window.
  SDL_Window* window = nullptr;
  SDL_Surface* screen = nullptr;

  // Saves the player's preferences; set by the core. Call it through core::writeprefs().
  std::function<void()> writeprefs;

  // False when a prompt opens, true when it was accepted with Ctrl+Enter.
  bool should_translate = false;
};

// Calls writeprefs of the shared game state; raises ServiceMissing when the core set none.
void writeprefs();

}  // namespace core
