#pragma once
// Recognises swipes (one or two fingers) and double taps from SDL's touch events.

#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "common/export.h"
#include "core/events.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// Distances are fractions of the touch surface, times are SDL event timestamps.
inline constexpr float SWIPE_MIN_DISTANCE = 0.15f;
inline constexpr std::uint32_t SWIPE_MAX_MS = 1000;
inline constexpr float TAP_MAX_DISTANCE = 0.05f;
inline constexpr std::uint32_t TAP_MAX_MS = 300;
inline constexpr std::uint32_t DOUBLE_TAP_GAP_MS = 400;

struct Gestures {
  std::set<std::pair<core::Swipe, int>> swipes;
  bool double_tap = false;
};

class GestureRecognizer {
 public:
  // Feeds one touch event; a finished gesture is added to found.
  void feed(const SDL_TouchFingerEvent& event, Gestures& found);

 private:
  struct Finger {
    float start_x, start_y, x, y;
  };

  void finish(std::uint32_t now, Gestures& found);

  std::map<SDL_FingerID, Finger> fingers_;
  int most_fingers_ = 0;
  std::uint32_t touch_started_ = 0;
  float travel_x_ = 0, travel_y_ = 0;
  std::optional<std::uint32_t> last_tap_;
};

}  // namespace core_standin
TARNWICK_EXPORT_END
