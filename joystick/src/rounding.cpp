#include "rounding.h"

#include <charconv>
#include <cmath>

namespace joystick {

double round_2_places(double x) {
  if (!std::isfinite(x)) return x;
  // Fixed-point conversion with a precision rounds the exact binary value, ties to even, and
  // does not depend on the locale.
  char buffer[400];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
  double rounded = x;
  std::from_chars(buffer, written.ptr, rounded);
  return rounded;
}

double axis_position(int sdl_value) { return round_2_places(sdl_value / 32768.0); }

}  // namespace joystick
