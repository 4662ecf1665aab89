#pragma once
// Fields of the shared game state that positional sound reads and keeps: the listener and the
// lists of sources, ambience regions and moving sounds. The current map, mapname, is the
// inventory's field (core/state/inventory.h), which moving sounds read as well.
//
// The records in the lists are the modules' own: the state holds them through the record kinds
// below, which the modules' types derive from, and never looks inside. Every list of module
// records in the shared state takes this one form (`buffers` in state/buffers.h too).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

// What a record of each list is to the shared state: a kind and nothing more. The one module
// that makes a kind derives its record type from it and alone puts records into that list, so
// it may take an entry back as its own type; the core may keep, count, reorder or empty the
// lists. A record is made and destroyed as the module's type only (hence no public
// constructor or destructor here).
class AmbienceSourceRecord {
 protected:
  AmbienceSourceRecord() = default;
  ~AmbienceSourceRecord() = default;
};
class AmbienceRegionRecord {
 protected:
  AmbienceRegionRecord() = default;
  ~AmbienceRegionRecord() = default;
};
class MovingSoundRecord {
 protected:
  MovingSoundRecord() = default;
  ~MovingSoundRecord() = default;
};

// The local player as positional sound reads it.
struct LocalPlayer {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

struct PositionalState {
  // The listener position of all positional sound.
  LocalPlayer me;
  // The player's facing; calculate_theta turns it into the listener angle.
  double facing = 0.0;

  // Made empty by the source module when it loads; in spawn order and creation order.
  std::vector<std::shared_ptr<AmbienceSourceRecord>> sources;
  std::vector<std::shared_ptr<AmbienceRegionRecord>> ambs;
  // Made by the core; the moving sounds in creation order.
  std::vector<std::shared_ptr<MovingSoundRecord>> msounds;

  // True where ambience must stay silent; set by the core. Call it through
  // core::get_ignore_ambience_at().
  std::function<bool(double x, double y, double z)> get_ignore_ambience_at;
};

// Asks get_ignore_ambience_at of the shared game state; raises ServiceMissing when the core set
// none.
bool get_ignore_ambience_at(double x, double y, double z);

}  // namespace core
TARNWICK_EXPORT_END
