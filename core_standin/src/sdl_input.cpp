#include "sdl_input.h"

#include <SDL.h>

#include <vector>

#include "core/controller.h"
#include "core/globals.h"
#include "core/timer.h"
#include "key_script.h"

namespace core_standin {

void SdlInput::process_events() {
  feed_key_script();
  pressed_.clear();
  holding_.clear();
  gestures_ = {};

  // The one pump of the pass: every event is taken here, and the controllers get theirs from
  // this list, so none of them empties the queue behind the keyboard's and window's back.
  std::vector<SDL_Event> controller_events;
  // One sleep rather than SDL_WaitEventTimeout, which polls every millisecond on drivers
  // without a real wait (dummy) and so wakes the process several times a pass.
  SDL_PumpEvents();
  if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) SDL_Delay(EVENT_WAIT_MS);
  for (const SDL_Event& event : core::take_queued_events()) {
    if (core::is_controller_event(event)) {
      controller_events.push_back(event);
    } else {
      apply(event);
    }
  }
  fire_held_keys();
  core::update_controllers(controller_events);
}

void SdlInput::apply(const SDL_Event& event) {
  std::set<int>& keys_held = core::globals().keys_held;
  switch (event.type) {
    case SDL_KEYDOWN:
      if (event.key.repeat == 0) pressed_.insert(event.key.keysym.sym);
      keys_held.insert(event.key.keysym.sym);
      break;
    case SDL_KEYUP:
      keys_held.erase(event.key.keysym.sym);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) window_active_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) window_active_ = false;
      break;
    case SDL_QUIT:
      quit_requested_ = true;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      recognizer_.feed(event.tfinger, gestures_);
      break;
    default:
      break;
  }
}

void SdlInput::fire_held_keys() {
  const std::int64_t now = core::monotonic_ms();
  const std::set<int>& keys_held = core::globals().keys_held;
  // Keys released, or forgotten by whoever emptied keys_held, stop repeating.
  std::erase_if(next_repeat_, [&](const auto& entry) { return keys_held.count(entry.first) == 0; });
  for (int key : pressed_) {
    holding_.insert(key);
    next_repeat_[key] = now + KEY_REPEAT_DELAY_MS;
  }
  for (auto& [key, next] : next_repeat_) {
    if (pressed_.count(key) == 0 && now >= next) {
      holding_.insert(key);
      next = now + KEY_REPEAT_MS;
    }
  }
}

bool SdlInput::key_down(int key) { return core::globals().keys_held.count(key) > 0; }

bool SdlInput::is_swiped(core::Swipe direction, int form) {
  return gestures_.swipes.count({direction, form}) > 0;
}

}  // namespace core_standin
