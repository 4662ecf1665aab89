#pragma once
// Input events and window state played from a script of passes. Each process_events takes the
// next pass; past the end of the script it plays empty passes, and once a limit of those is
// used up it raises ScriptExhausted, so a loop that would never end fails the test instead of
// hanging it. Logged as "process_events()".

#include <SDL_events.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/controller.h"
#include "core/events.h"
#include "core/testing/call_log.h"
#include "core/testing/fake_controller.h"
#include "core/testing/manual_clock.h"
#include "core/window.h"

namespace core::testing {

// One pass of the game loop as the core would see it. Key sets describe this pass only;
// window_active and hat, when given, hold from this pass on.
struct InputPass {
  std::set<int> pressed{};                   // went down in this pass (also down and holding)
  std::set<int> down{};                      // held besides the pressed keys; becomes keys_held
  std::set<int> holding{};                   // key_holding fires besides the pressed keys
  std::set<std::pair<Swipe, int>> swipes{};  // (direction, form)
  bool double_tap = false;
  std::optional<bool> window_active{};
  std::optional<HatValue> hat{};               // hat 0 of the fake stick
  std::vector<SDL_Event> controller_events{};  // handed to every controller's update
  std::int64_t advance_ms = 0;                 // the clock moves on by this before the pass
};

class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FakeInput : public InputEvents, public GameWindow {
 public:
  FakeInput(std::shared_ptr<CallLog> log, std::shared_ptr<ManualClock> clock,
            std::shared_ptr<FakeController> stick);

  void process_events() override;
  bool key_pressed(int key) override { return pass_.pressed.count(key) > 0; }
  bool key_down(int key) override;
  bool key_holding(int key) override { return pass_.holding.count(key) > 0; }
  bool is_swiped(Swipe direction, int form) override;
  bool is_direct_double_tapped() override { return pass_.double_tap; }
  bool is_game_window_active() override { return window_active_.load(); }

  // Appends passes to the script.
  void script(std::vector<InputPass> passes);
  // Empty passes allowed past the end of the script before ScriptExhausted (default 1000).
  void set_idle_pass_limit(int passes) { idle_limit_ = passes; }
  // Every pass also moves the clock on by this (default 0).
  void set_pass_duration(std::int64_t ms) { pass_duration_ms_ = ms; }
  void set_window_active(bool active) { window_active_ = active; }

  int passes_run() const { return passes_run_; }
  std::size_t passes_left() const { return script_.size(); }

 private:
  std::shared_ptr<CallLog> log_;
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<FakeController> stick_;
  std::deque<InputPass> script_;
  InputPass pass_;
  std::atomic<bool> window_active_{true};
  int idle_limit_ = 1000;
  int idle_passes_ = 0;
  int passes_run_ = 0;
  std::int64_t pass_duration_ms_ = 0;
};

}  // namespace core::testing
