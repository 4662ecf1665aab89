/*
 * Holds one replaceable clock pointer that is looked up at every reading, so an installed clock
 * takes effect from the next reading.
 */
#include "drifton/clock.h"

#include <chrono>

namespace drifton {
namespace {

monotonic_clock* installed = nullptr;

}  // namespace

void install_clock(monotonic_clock* clock) { installed = clock; }

double clock_ms() {
  if (installed != nullptr) return installed->milliseconds();
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace drifton
