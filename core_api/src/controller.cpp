/*
 * Takes events out of SDL's queue, tells controller events apart by their number and hands a batch
 * of events to the controllers of the shared game state.
 */
#include "core/controller.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/globals.h"

namespace core {

void update_controllers(std::span<const SDL_Event> events) {
  // Copies: an update may change the lists.
  const std::vector<std::shared_ptr<Controller>> sticks = globals().sticks;
  // The cast gives null when stick is empty or no Controller, and the check below then skips it.
  const std::shared_ptr<Controller> stick = std::dynamic_pointer_cast<Controller>(globals().stick);
  for (const auto& controller : sticks) {
    if (controller) controller->update(events);
  }
  // A stick that is also in the list was updated above; a second update would feed it the same
  // events twice.
  if (stick && std::find(sticks.begin(), sticks.end(), stick) == sticks.end()) {
    stick->update(events);
  }
}

std::vector<SDL_Event> take_queued_events() {
  SDL_PumpEvents();
  std::vector<SDL_Event> events;
  SDL_Event chunk[64];
  for (;;) {
    // SDL_GETEVENT removes what it copies: 150 queued events come out as 64, 64 and 22, then a
    // result of 0 ends the loop.
    const int taken = SDL_PeepEvents(chunk, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (taken < 0) throw SDLError(std::string("cannot read events: ") + SDL_GetError());
    if (taken == 0) return events;
    events.insert(events.end(), chunk, chunk + taken);
  }
}

bool is_controller_event(const SDL_Event& event) {
  // Joystick and game-controller events share SDL's block of event numbers below the touch
  // events.
  return event.type >= SDL_JOYAXISMOTION && event.type < SDL_FINGERDOWN;
}

}  // namespace core
