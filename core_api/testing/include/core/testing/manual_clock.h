#pragma once
// A clock that moves only when the test moves it; both readings move together. The monotonic
// reading starts where the system's monotonic clock stands, so timers made before the clock was
// installed (at module load, say) still show a small age; the wall clock starts at a fixed
// moment, so tests of dates are repeatable.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/timer.h"

namespace core::testing {

class ManualClock : public Clock {
 public:
  std::int64_t monotonic_ms() override { return monotonic_.load(); }
  std::int64_t unix_ms() override { return unix_.load(); }

  void advance(std::int64_t ms) {
    monotonic_ += ms;
    unix_ += ms;
  }
  // Moves only the wall clock, as a change of the system time or a closed game would.
  void advance_wall_clock(std::int64_t ms) { unix_ += ms; }

 private:
  static std::int64_t system_monotonic_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  std::atomic<std::int64_t> monotonic_{system_monotonic_ms()};
  std::atomic<std::int64_t> unix_{1'700'000'000'000};
};

}  // namespace core::testing
