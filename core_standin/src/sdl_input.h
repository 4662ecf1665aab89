#pragma once
// Input events and window state from the SDL window, one pump per pass of the game loop.

#include <SDL_events.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

#include "common/export.h"
#include "core/events.h"
#include "core/window.h"
#include "gestures.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// key_holding fires when a key goes down, again after this delay, then at this pace.
inline constexpr std::int64_t KEY_REPEAT_DELAY_MS = 500;
inline constexpr std::int64_t KEY_REPEAT_MS = 100;
// process_events sleeps this long when no event is pending, as a game core that paces its
// frames would; loops that pump it once a pass (a menu) then idle instead of spinning.
inline constexpr int EVENT_WAIT_MS = 5;

class SdlInput : public core::InputEvents, public core::GameWindow {
 public:
  void process_events() override;
  bool key_pressed(int key) override { return pressed_.count(key) > 0; }
  bool key_down(int key) override;
  bool key_holding(int key) override { return holding_.count(key) > 0; }
  bool is_swiped(core::Swipe direction, int form) override;
  bool is_direct_double_tapped() override { return gestures_.double_tap; }
  bool is_game_window_active() override { return window_active_.load(); }

  bool quit_requested() const { return quit_requested_.load(); }

 private:
  void apply(const SDL_Event& event);
  void fire_held_keys();

  std::set<int> pressed_;
  std::set<int> holding_;
  // When key_holding next fires for each held key.
  std::map<int, std::int64_t> next_repeat_;
  GestureRecognizer recognizer_;
  Gestures gestures_;
  std::atomic<bool> window_active_{true};
  std::atomic<bool> quit_requested_{false};
};

}  // namespace core_standin
TARNWICK_EXPORT_END
