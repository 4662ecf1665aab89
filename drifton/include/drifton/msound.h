#pragma once
// Moving sounds: looped 3-D sounds that the game server creates, moves and destroys by id.
// Each belongs to one map and plays only while that map is mapname of the shared game state;
// the records live in msounds of the shared state, which the core creates.
//
// Throttling. A call whose position and pitch equal those of the last completed position
// update does nothing within START_CHECK_MS of it, only starts or stops the sound by map
// within REFRESH_MS, and sends the same position again from REFRESH_MS on. Changed values are
// never held back. A start that the pool answers with NO_SOUND is not tried again within
// REFRESH_MS by a call with the same position and pitch as the call that failed; a call with
// other values tries at once. A pitch given while the sound is not playing is kept for its next
// start.
//
// Name rules, exact and case-sensitive: a sound name that begins with "motor" or "electric"
// starts with flag15 true; a name that contains "electric" gets the range update (0, 0, 0, 0,
// 0, 10) after each start made by an update and after each position update.
//
// Slow pool calls and operations of SPIKE_THRESHOLD_MS or more go to the slow-operation log
// (common/spike_log.h). Failures of the pool or the rotation service reach the caller; when
// destroy_all_msounds fails, the records already destroyed leave the list first. Main thread
// only; the walks over msounds stop early if a core call shortened the list meanwhile.

#include <optional>
#include <string>
#include <string_view>

#include "common/export.h"
#include "core/pool_sound.h"
#include "core/state/positional.h"

TARNWICK_EXPORT_BEGIN
namespace drifton {

// The server's id of a moving sound; only compared for equality.
using msound_id = std::string;

inline constexpr double START_CHECK_MS = 80.0;
inline constexpr double REFRESH_MS = 140.0;
// The last of the six range values of a sound whose name contains "electric".
inline constexpr double ELECTRIC_RANGE = 10.0;

// The two name rules.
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

void createmsound(const msound_id& id, const std::string& loop, double x, double y, double z,
                  const std::string& map, double pitch);
void updatemsound(const msound_id& id, double x, double y, double z, double pitch);
void destroymsound(const msound_id& id);
void destroy_all_msounds();
// Updates every record with its own position and pitch.
void msoundloop();

// Writes one slow-operation log line when elapsed_ms is SPIKE_THRESHOLD_MS or more; never
// fails.
void _log_msound_spike(std::string_view name, double elapsed_ms);

}  // namespace drifton
TARNWICK_EXPORT_END
