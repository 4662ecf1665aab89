#pragma once
// The loop of one run of a menu, pass by pass: each pass pumps the core's events, draws when
// needed, serves the volume keys, the window-focus check, the callbacks and the ducking, moves
// the focus, and ends the run on a choice or on leaving; else the first-letter search has it.

#include <optional>

#include "core/events.h"
#include "core/globals.h"
#include "core/timer.h"
#include "corvane/menu.h"
#include "ducking_scope.h"

namespace corvane {

class run_loop {
 public:
  // Starts the loop's stopwatches (window check, hat pace, then the ducking refresh).
  run_loop(menu& m, ducking_scope& ducking);

  // One pass; the run's result when the pass ends the run.
  std::optional<run_result> pass();

 private:
  void keep_focus_in_list();
  void master_volume_keys(core::InputEvents& events, core::Globals& state);
  void pace_hat();
  void check_window(core::Globals& state);
  void run_callbacks();
  void music_volume_keys(core::InputEvents& events, core::Globals& state);
  void moves(core::InputEvents& events);
  void jumps(core::InputEvents& events);
  void jump_to(int focus);
  std::optional<run_result> choice(core::InputEvents& events);
  std::optional<run_result> leaving(core::InputEvents& events);
  // Clears the screen and ends the ducking as the run returns with the player's answer.
  void close();

  menu& m_;
  ducking_scope& ducking_;
  core::timer windowchecktimer_;
  core::timer menunavtimer_;
};

}  // namespace corvane
