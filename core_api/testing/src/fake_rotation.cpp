/*
 * Answers angle and distance questions with simple, predictable numbers and logs each question
 * with its result. The result is logged before a scripted failure is thrown, so the log also shows
 * calls that failed.
 */
#include "core/testing/fake_rotation.h"

#include <cmath>
#include <stdexcept>

namespace core::testing {

double FakeRotation::calculate_theta(double facing) {
  // A plain scale, easy to check by hand: a facing of 90 gives 0.5.
  const double theta = facing / 180.0;
  log_->add("calculate_theta(" + format_number(facing) + ") -> " + format_number(theta));
  if (fail_theta_) throw std::runtime_error("scripted failure of calculate_theta");
  return theta;
}

double FakeRotation::get_3d_distance(double x1, double y1, double z1, double x2, double y2,
                                     double z2) {
  double distance =
      std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
  // A scripted distance is found by the first point alone, compared exactly, and applies whatever
  // the second point is.
  auto scripted = distances_.find({x1, y1, z1});
  if (scripted != distances_.end()) distance = scripted->second;
  log_->add("get_3d_distance(" + format_number(x1) + ", " + format_number(y1) + ", " +
            format_number(z1) + ", " + format_number(x2) + ", " + format_number(y2) + ", " +
            format_number(z2) + ") -> " + format_number(distance));
  if (fail_distance_) throw std::runtime_error("scripted failure of get_3d_distance");
  return distance;
}

void FakeRotation::set_distance(double x, double y, double z, double distance) {
  distances_[{x, y, z}] = distance;
}

// The failure lasts until it is switched off with false; other operation names have no effect.
void FakeRotation::fail(const std::string& operation, bool failing) {
  if (operation == "calculate_theta") fail_theta_ = failing;
  if (operation == "get_3d_distance") fail_distance_ = failing;
}

}  // namespace core::testing
