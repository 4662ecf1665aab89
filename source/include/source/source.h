#pragma once
// Ambience sources: box-shaped looped sounds that the shared pool p plays positionally from
// spawn_source until destroy_source or destroy_all_sources, kept in sources of the shared game
// state. Loading the module makes sources and ambs new empty lists.
//
// Pauses. pause_all_sources only marks every source; the next sourcecheckloop pauses a marked
// source in the pool when both corners of its box (low: lx, miny, minz; high: rx, maxy, maxz)
// are more than 30 from the player, and otherwise drops the mark and lets it play.
// resume_all_sources clears the marks, and the next pass resumes every source that the pool
// holds paused (also one spawned paused). Regions: pause_all_sources switches every region off
// and pauses its loop; resume_all_sources switches each region that is off back on as if the
// player had just arrived, so a region the player stands in plays again at once (a region that
// was on keeps its loop as it is).
//
// Failures of the pool, the rotation service or a region's check reach the caller, except
// that writing a sound's volume never fails; a source whose constructor fails after its sound
// started destroys that sound first. Main thread only. A pass visits the lists by position
// and stops early if a core call shortened them meanwhile.

#include <cstdint>
#include <string>

#include "common/export.h"
#include "core/pool_sound.h"
#include "core/state/positional.h"
#include "source/amb.h"

TARNWICK_EXPORT_BEGIN
namespace source {

// Within this distance of the player a corner counts as near.
inline constexpr double NEAR_DISTANCE = 30.0;

// Held in sources as the core's AmbienceSourceRecord.
class source : public core::AmbienceSourceRecord {
 public:
  // Starts the sound at the low corner and spreads it over the box; a source made paused is
  // paused in the pool at once.
  source(double source_lx, double source_rx, double source_miny, double source_maxy,
         double source_minz, double source_maxz, const std::string& file,
         bool source_paused = false, std::int64_t source_id = -1, double volume = 0.0);

  double lx;
  double volume;
  double rx;
  double miny;
  double maxy;
  double minz;
  double maxz;
  std::string soundfile;
  core::PoolSound source_sound = core::NO_SOUND;
  // -1: none.
  std::int64_t id = -1;
  // The pause the core asks for.
  bool paused = false;
  // The value of paused that the pool has settled (at creation or at the last pass).
  bool p2 = false;
};

void spawn_source(double source_lx, double source_rx, double source_miny, double source_maxy,
                  double source_minz, double source_maxz, const std::string& soundfile,
                  bool paused = false, std::int64_t id = -1, double volume = 0.0);
// Destroys and removes every source with this id; an id below 0 matches nothing.
void destroy_source(std::int64_t id);
// Destroys every source's sound, then empties sources and ambs. When a destroy fails, the
// sources already destroyed leave the list before the failure goes on.
void destroy_all_sources();
void pause_all_sources();
void resume_all_sources();
// One update pass over every source, then every region.
void sourcecheckloop();

}  // namespace source
TARNWICK_EXPORT_END
