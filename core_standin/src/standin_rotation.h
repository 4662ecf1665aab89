#pragma once
// The stand-in's positions and angles: facings in degrees, straight-line distances.

#include "core/rotation.h"

namespace core_standin {

class StandinRotation : public core::Rotation {
 public:
  // The facing in degrees as radians.
  double calculate_theta(double facing) override;
  double get_3d_distance(double x1, double y1, double z1, double x2, double y2, double z2) override;
};

}  // namespace core_standin
