#pragma once
// Ambience sources and regions, the operations the core calls each frame and as maps load.
//
// Sources: box-shaped looped sounds that the shared pool p plays positionally from
// spawn_source until destroy_source or destroy_all_sources, kept in sources of the shared game
// state. Loading the module makes sources and ambs new empty lists.
//
// Regions: boxes of the map, kept in ambs, whose looped sound plays without position while the
// player stands inside. A player counts as inside when each coordinate, rounded to the nearest
// whole number with halves to the even one (10.5 gives 10, -1.5 gives -2), lies within the
// bounds, both bounds inclusive; the comparison stays in double, so huge or NaN coordinates are
// simply outside. Where get_ignore_ambience_at of the shared state answers true, no region
// counts the player as inside. A region whose sound did not load is switched off for good: no
// check and no resume starts it.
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

namespace source {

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
// Builds a region, appends it to ambs and checks it at once. Every failure is swallowed; a
// failed construction adds nothing.
void create_amb(double minx, double maxx, double miny, double maxy, double minz, double maxz,
                const std::string& sound, double volume);
// One update pass over every source, then every region.
void sourcecheckloop();

}  // namespace source
