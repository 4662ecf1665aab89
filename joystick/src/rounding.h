#pragma once
// Rounding of controller values to two decimal places.

namespace joystick {

// The hundredth nearest to the exact value of x; an exact tie goes to the even hundredth
// (0.125 gives 0.12, 0.375 gives 0.38).
double round_2_places(double x);

// SDL's signed 16-bit axis value as -1.0 to 1.0, rounded to two places; both ends reach
// -1.0 and 1.0.
double axis_position(int sdl_value);

}  // namespace joystick
