#pragma once
// The monotonic clock that moving sounds are timed and throttled by, in milliseconds as a
// double from an arbitrary origin. It is the system's steady clock unless a test installs its
// own. Main thread only.

namespace drifton {

class monotonic_clock {
 public:
  virtual ~monotonic_clock() = default;
  virtual double milliseconds() = 0;
};

// The clock every later reading comes from; nullptr goes back to the steady clock. The caller
// keeps the clock alive while it is installed.
void install_clock(monotonic_clock* clock);
double clock_ms();

}  // namespace drifton
