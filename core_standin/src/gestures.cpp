/*
 * Turns a stream of finger events into swipes and double taps. Fingers are tracked by id from down
 * to up, and the gesture is judged once, when the last one lifts, by its longest finger travel,
 * its duration and the most fingers down together. Only the time of the last single tap outlives a
 * gesture, so that the next one can complete a double tap.
 */
#include "gestures.h"

#include <algorithm>
#include <cmath>

namespace core_standin {

void GestureRecognizer::feed(const SDL_TouchFingerEvent& event, Gestures& found) {
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (fingers_.empty()) {
        most_fingers_ = 0;
        touch_started_ = event.timestamp;
        travel_x_ = travel_y_ = 0;
      }
      fingers_[event.fingerId] = {event.x, event.y, event.x, event.y};
      most_fingers_ = std::max(most_fingers_, static_cast<int>(fingers_.size()));
      break;
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(event.fingerId);
      if (it != fingers_.end()) {
        it->second.x = event.x;
        it->second.y = event.y;
      }
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(event.fingerId);
      if (it == fingers_.end()) break;
      // The gesture moves as far as its farthest-travelled finger.
      const float dx = event.x - it->second.start_x;
      const float dy = event.y - it->second.start_y;
      if (std::hypot(dx, dy) > std::hypot(travel_x_, travel_y_)) {
        travel_x_ = dx;
        travel_y_ = dy;
      }
      fingers_.erase(it);
      if (fingers_.empty()) finish(event.timestamp, found);
      break;
    }
    default:
      break;
  }
}

void GestureRecognizer::finish(std::uint32_t now, Gestures& found) {
  // Unsigned subtraction stays right when the timestamp wraps around between start and end.
  const std::uint32_t duration = now - touch_started_;
  const float distance = std::hypot(travel_x_, travel_y_);
  if (distance >= SWIPE_MIN_DISTANCE && duration <= SWIPE_MAX_MS) {
    // More fingers than TWO_FINGERS are reported as that form.
    const int form = std::min(most_fingers_, core::TWO_FINGERS);
    core::Swipe direction;
    if (std::fabs(travel_x_) > std::fabs(travel_y_)) {
      direction = travel_x_ > 0 ? core::Swipe::right : core::Swipe::left;
    } else {
      // Touch coordinates grow downwards.
      direction = travel_y_ > 0 ? core::Swipe::down : core::Swipe::up;
    }
    found.swipes.insert({direction, form});
    last_tap_.reset();
    return;
  }
  if (most_fingers_ == 1 && distance <= TAP_MAX_DISTANCE && duration <= TAP_MAX_MS) {
    if (last_tap_ && now - *last_tap_ <= DOUBLE_TAP_GAP_MS) {
      found.double_tap = true;
      last_tap_.reset();
    } else {
      last_tap_ = now;
    }
    return;
  }
  // Anything between the limits, such as a travel of 0.1, is neither swipe nor tap and breaks a
  // pending double tap.
  last_tap_.reset();
}

}  // namespace core_standin
