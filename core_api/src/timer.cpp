/*
 * Measures elapsed time by storing only a start point and subtracting it from the monotonic clock,
 * so a running timer needs no updates. Unlike other services, a missing clock is no error: the
 * system clocks step in. Saving adds the wall-clock time, because a monotonic start point means
 * nothing in another process.
 */
#include "core/timer.h"

#include <algorithm>
#include <chrono>

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<Clock>& slot() {
  static ServiceSlot<Clock> instance("clock");
  return instance;
}

template <typename SystemClock>
std::int64_t milliseconds_of() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             SystemClock::now().time_since_epoch())
      .count();
}

}  // namespace

void install_clock(std::shared_ptr<Clock> clock) { slot().install(std::move(clock)); }

std::int64_t monotonic_ms() {
  if (auto clock = slot().get()) return clock->monotonic_ms();
  return milliseconds_of<std::chrono::steady_clock>();
}

std::int64_t unix_ms() {
  if (auto clock = slot().get()) return clock->unix_ms();
  return milliseconds_of<std::chrono::system_clock>();
}

timer::timer() : inittime_(monotonic_ms()) {}

std::int64_t timer::elapsed() const { return monotonic_ms() - inittime_; }

void timer::restart() { inittime_ = monotonic_ms(); }

// Moves the start back: at clock 1000, force(300) stores 700, so elapsed() gives 300.
void timer::force(std::int64_t ms) { inittime_ = monotonic_ms() - ms; }

timer::saved timer::save() const { return saved{elapsed(), unix_ms()}; }

// Saved with 500 elapsed at wall time 10000 and restored at 12000, the timer reads 2500; restored
// at 9000, it reads 500.
timer timer::restore(const saved& state) {
  // A wall clock set back meanwhile must not make the age shrink.
  const std::int64_t away = std::max<std::int64_t>(0, unix_ms() - state.saved_at_unix_ms);
  timer restored;
  restored.force(state.elapsed_ms + away);
  return restored;
}

}  // namespace core
