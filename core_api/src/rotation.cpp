/*
 * Passes angle and distance calculations to the installed Rotation service; no maths happens here,
 * so units and conventions are those of the service.
 */
#include "core/rotation.h"

#include "core/service_slot.h"

namespace core {
namespace {

// Built on first use, so installing during static initialisation works too.
ServiceSlot<Rotation>& slot() {
  static ServiceSlot<Rotation> instance("rotation service");
  return instance;
}

}  // namespace

void install_rotation(std::shared_ptr<Rotation> rotation) { slot().install(std::move(rotation)); }

std::shared_ptr<Rotation> rotation() { return slot().get(); }

double calculate_theta(double facing) { return slot().require()->calculate_theta(facing); }

double get_3d_distance(double x1, double y1, double z1, double x2, double y2, double z2) {
  return slot().require()->get_3d_distance(x1, y1, z1, x2, y2, z2);
}

}  // namespace core
