#pragma once
// The media ducking that one run of a menu began: refreshed while the menu runs and ended at
// every way out of the run, a failure included, so outside media never stays lowered.

#include "core/globals.h"
#include "core/timer.h"

namespace corvane {

class ducking_scope {
 public:
  // Begins the ducking when the core offers it; otherwise the scope does nothing.
  explicit ducking_scope(core::Globals& state);
  ~ducking_scope();
  ducking_scope(const ducking_scope&) = delete;
  ducking_scope& operator=(const ducking_scope&) = delete;

  // Keeps the ducking current, at most once per refresh interval.
  void refresh();
  // Ends the ducking on a return of the run.
  void end();
  // Starts the refresh interval anew, as the loop begins.
  void start_timer() { timer_ = core::timer(); }

 private:
  bool active_ = false;
  core::timer timer_;
};

}  // namespace corvane
