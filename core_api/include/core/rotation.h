#pragma once
// The core's positions and angles: the listener angle of a facing and the distance of two
// points. Main thread only.

#include <memory>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class Rotation {
 public:
  virtual ~Rotation() = default;
  // The listener angle for the player's facing, as the sound pool takes it.
  virtual double calculate_theta(double facing) = 0;
  virtual double get_3d_distance(double x1, double y1, double z1, double x2, double y2,
                                 double z2) = 0;
};

// Installs the rotation service every later call goes to; an empty pointer uninstalls it.
void install_rotation(std::shared_ptr<Rotation> rotation);
std::shared_ptr<Rotation> rotation();

// Raise ServiceMissing without a service.
double calculate_theta(double facing);
double get_3d_distance(double x1, double y1, double z1, double x2, double y2, double z2);

}  // namespace core
TARNWICK_EXPORT_END
