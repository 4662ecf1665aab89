/*
 * Turns facings into radians, 90 degrees giving about 1.571, and measures distances with
 * std::hypot, which avoids overflow in the squares.
 */
#include "standin_rotation.h"

#include <cmath>
#include <numbers>

namespace core_standin {

double StandinRotation::calculate_theta(double facing) { return facing * std::numbers::pi / 180.0; }

double StandinRotation::get_3d_distance(double x1, double y1, double z1, double x2, double y2,
                                        double z2) {
  return std::hypot(x1 - x2, y1 - y2, z1 - z2);
}

}  // namespace core_standin
