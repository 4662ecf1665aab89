/*
 * Reports whether the game window is active by asking the installed GameWindow service, the only
 * thing kept here; game_window() returns that service itself.
 */
#include "core/window.h"

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<GameWindow>& slot() {
  static ServiceSlot<GameWindow> instance("game window");
  return instance;
}

}  // namespace

void install_game_window(std::shared_ptr<GameWindow> window) { slot().install(std::move(window)); }

std::shared_ptr<GameWindow> game_window() { return slot().get(); }

bool is_game_window_active() { return slot().require()->is_game_window_active(); }

}  // namespace core
