#pragma once
// The state of the game window. Safe to ask from any thread.

#include <memory>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class GameWindow {
 public:
  virtual ~GameWindow() = default;
  virtual bool is_game_window_active() = 0;
};

// Installs the window service every later call goes to; an empty pointer uninstalls it.
void install_game_window(std::shared_ptr<GameWindow> window);
std::shared_ptr<GameWindow> game_window();

// True while the game window is the active window; raises ServiceMissing without a service.
bool is_game_window_active();

}  // namespace core
TARNWICK_EXPORT_END
