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
// start. Time is read from drifton/clock.h.
//
// Name rules, exact and case-sensitive: a sound name that begins with "motor" or "electric"
// starts with flag15 true; a name that contains "electric" gets the range update (0, 0, 0, 0,
// 0, 10) after each start made by an update and after each position update.
//
// Slow pool calls and operations of SPIKE_THRESHOLD_MS or more go to the slow-operation log
// (common/spike_log.h). Failures of the pool or the rotation service reach the caller; when
// destroy_all_msounds fails, the records already destroyed leave the list first. Main thread
// only; the walks over msounds stop early if a core call shortened the list meanwhile.

#include <string>

namespace drifton {

// The server's id of a moving sound; only compared for equality.
using msound_id = std::string;

inline constexpr double START_CHECK_MS = 80.0;
inline constexpr double REFRESH_MS = 140.0;

void createmsound(const msound_id& id, const std::string& loop, double x, double y, double z,
                  const std::string& map, double pitch);
void updatemsound(const msound_id& id, double x, double y, double z, double pitch);
void destroymsound(const msound_id& id);
void destroy_all_msounds();
// Updates every record with its own position and pitch.
void msoundloop();

}  // namespace drifton
