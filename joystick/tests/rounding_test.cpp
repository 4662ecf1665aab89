/*
 * Runs both rounding functions over tables of inputs and expected results. Results are compared
 * exactly, because a rounded value has to be the double nearest to its two-decimal form.
 */
#include "rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RoundingCase {
  double value;
  double expected;
};

TEST(Rounding, TiesGoToTheEvenHundredthOfTheExactValue) {
  // 0.125, 0.375 and 0.625 are exact in binary and so are real ties; 2.675 is not.
  const RoundingCase cases[] = {
      {0.125, 0.12}, {0.375, 0.38}, {-0.125, -0.12},
      {0.625, 0.62}, {2.675, 2.67},  // stored just below 2.675
      {0.005, 0.01},                 // stored just above 0.005
      {1.005, 1.0},                  // stored just below 1.005
      {0.994, 0.99}, {0.996, 1.0},  {-0.996, -1.0},
      {3.0, 3.0},    {-7.0, -7.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joystick::round_2_places(c.value), c.expected) << c.value;
  }
}

TEST(Rounding, AxisValuesSpanMinusOneToOne) {
  // 164 / 32768 is just above 0.005 and gives 0.01; 163 / 32768 is just below and gives 0.0.
  const std::pair<int, double> cases[] = {
      {-32768, -1.0}, {32767, 1.0},  {0, 0.0},      {16384, 0.5},  {-16384, -0.5},
      {4096, 0.12},   {12288, 0.38}, {20480, 0.62}, {28672, 0.88}, {-4096, -0.12},
      {164, 0.01},    {163, 0.0},    {327, 0.01},
  };
  for (const auto& [sdl_value, expected] : cases) {
    EXPECT_EQ(joystick::axis_position(sdl_value), expected) << sdl_value;
  }
}

TEST(Rounding, NonFiniteValuesPassThrough) {
  // NaN never equals itself, so an equality check could not pass.
  EXPECT_TRUE(std::isnan(joystick::round_2_places(std::nan(""))));
  EXPECT_EQ(joystick::round_2_places(INFINITY), INFINITY);
}

}  // namespace
