#pragma once
// The record behind an entry of msounds: a looped 3-D sound the game server moves by id (what
// the core sees of moving sounds is in drifton/msound.h). This module alone puts records into
// msounds, so an entry may be taken back as its record. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "core/pool_sound.h"
#include "core/state/positional.h"
#include "drifton/msound.h"

namespace drifton {

// The last of the six range values of a sound whose name contains "electric".
inline constexpr double ELECTRIC_RANGE = 10.0;

// The two name rules (drifton/msound.h).
bool has_start_flag(std::string_view soundloop);
bool has_electric_range(std::string_view soundloop);

// Held in msounds as the core's MovingSoundRecord.
class msound : public core::MovingSoundRecord {
 public:
  // Sets the fields and starts the sound when cm is the current map.
  msound(const msound_id& i, const std::string& l, double c1, double c2, double c3,
         const std::string& cm, double pi);
  msound(const msound&) = delete;
  msound& operator=(const msound&) = delete;

  // Stores the new position, then starts, stops and updates the sound as the map and the
  // throttle allow; timed for the slow-operation log, also when it fails.
  void updateme(double c1, double c2, double c3, double pi);
  // updateme for a caller that has just read the clock (started_ms): returns the reading that
  // closed the call's span, so that a walk reads the clock once per record.
  double updateme_from(double c1, double c2, double c3, double pi, double started_ms);

  msound_id id;
  std::string soundloop;
  std::string map;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  // NO_SOUND while the record has no sound in the pool.
  core::PoolSound loopint = core::NO_SOUND;
  // The pitch the next start uses and that was last sent.
  double pitch = 0.0;
  // The clock and the values of the last completed position update.
  double _last_apply_ms = 0.0;
  std::optional<double> _last_applied_x;
  std::optional<double> _last_applied_y;
  std::optional<double> _last_applied_z;
  std::optional<double> _last_applied_pitch;
  // The clock of the last start that the pool answered with NO_SOUND, if any since the last
  // good start, and the position and pitch of the call that made it.
  std::optional<double> _last_failed_start_ms;
  struct call_values {
    double x, y, z, pitch;
    bool operator==(const call_values&) const = default;
  };
  call_values _failed_start_values{};

 private:
  // now_ms: the clock at the call.
  void _updateme_impl(double c1, double c2, double c3, double pi, double now_ms);
  core::PoolSound start();
};

namespace detail {

inline msound& msound_of(core::MovingSoundRecord& entry) { return static_cast<msound&>(entry); }

}  // namespace detail
}  // namespace drifton
