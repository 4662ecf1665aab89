#pragma once
// The record behind an entry of sources: a box-shaped looped sound that the shared pool p plays
// positionally (what the core sees of sources is in source/source.h). Main thread only.

#include <cstdint>
#include <string>

#include "core/pool_sound.h"
#include "core/state/positional.h"

namespace source {

// Within this distance of the player a corner counts as near.
inline constexpr double NEAR_DISTANCE = 30.0;

// Held in sources as the core's AmbienceSourceRecord.
class source : public core::AmbienceSourceRecord {
 public:
  // Starts the sound at the low corner and spreads it over the box; a source made paused is
  // paused in the pool at once. When a step after the start fails, the sound is destroyed
  // before the failure goes on.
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

}  // namespace source
