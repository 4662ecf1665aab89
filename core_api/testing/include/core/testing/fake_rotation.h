#pragma once
// Rotation with scripted answers, recording "calculate_theta(90) -> 0.5" and
// "get_3d_distance(40, 0, 0, 1, 2, 3) -> 40".
//
// calculate_theta answers facing / 180. get_3d_distance answers the distance scripted for its
// first point (a box corner, say) when there is one, else the straight-line distance.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/rotation.h"
#include "core/testing/call_log.h"

namespace core::testing {

class FakeRotation : public Rotation {
 public:
  explicit FakeRotation(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  double calculate_theta(double facing) override;
  double get_3d_distance(double x1, double y1, double z1, double x2, double y2, double z2) override;

  // Every distance measured from this point answers `distance`, wherever the second point is.
  void set_distance(double x, double y, double z, double distance);
  // The next calls of the named operation raise an error.
  void fail(const std::string& operation, bool failing);

 private:
  std::shared_ptr<CallLog> log_;
  std::map<std::tuple<double, double, double>, double> distances_;
  bool fail_theta_ = false;
  bool fail_distance_ = false;
};

}  // namespace core::testing
