#pragma once
// The core's clock and stopwatches. Timers count milliseconds on a monotonic clock; a timer
// can be saved as plain numbers and restored later, also in another process.

#include <cstdint>
#include <memory>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a clock that never goes backwards; its origin is arbitrary.
  virtual std::int64_t monotonic_ms() = 0;
  // Wall-clock milliseconds since the Unix epoch.
  virtual std::int64_t unix_ms() = 0;
};

// Installs the clock that timers read; an empty pointer goes back to the system clocks.
void install_clock(std::shared_ptr<Clock> clock);
std::int64_t monotonic_ms();
std::int64_t unix_ms();

// A stopwatch. Cheap to copy; a copy runs on independently.
class timer {
 public:
  // What a snapshot keeps of a timer: its elapsed time and when it was saved.
  struct saved {
    std::int64_t elapsed_ms = 0;
    std::int64_t saved_at_unix_ms = 0;
  };

  // Starts at 0, running.
  timer();

  // Milliseconds since the start or the last restart (or as set by force).
  std::int64_t elapsed() const;
  void restart();
  // Sets elapsed to the given milliseconds; the timer runs on from there.
  void force(std::int64_t ms);
  // The start point on the monotonic clock.
  std::int64_t inittime() const { return inittime_; }

  saved save() const;
  // A timer whose elapsed time goes on from the saved one, counting the wall-clock time that
  // passed between saving and restoring (never less than the saved elapsed time).
  static timer restore(const saved& state);

 private:
  std::int64_t inittime_;
};

}  // namespace core
TARNWICK_EXPORT_END
