#pragma once
// Fields of the shared game state that keyboard and controller input use. The controller
// classes are only named here; code that calls them includes core/controller.h.

#include <memory>
#include <set>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class Controller;
class ControllerState;

struct InputState {
  // The keys the core counts as held; key_down reads it, a closing prompt empties it.
  std::set<int> keys_held;
  // The connected controllers, and the one the menus read (a controller, a wrapper over all of
  // them, or nothing).
  std::vector<std::shared_ptr<Controller>> sticks;
  std::shared_ptr<ControllerState> stick;
};

}  // namespace core
TARNWICK_EXPORT_END
