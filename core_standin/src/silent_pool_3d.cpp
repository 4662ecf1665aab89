// The stand-in pool's positional sounds: each start gets a new handle and a silent looping
// sound; the files are not read.
#include "silent_sound.h"
#include "trace.h"

namespace core_standin {

// Handles count up from 1 and are not reused, so a handle kept after destroy_sound finds nothing
// rather than a newer sound. An empty file name still gets a handle; its sound has no player.
core::PoolSound SilentPool::start(const std::string& file) {
  trace("plays " + file);
  auto sound = std::make_unique<SilentSound>();
  sound->load(file);
  // Must follow load, which makes the player that this call starts.
  sound->play_looped();
  const core::PoolSound made = next_++;
  sounds_[made] = std::move(sound);
  return made;
}

core::PoolSound SilentPool::play_3d(const std::string& file, double, double, double, double, double,
                                    double, double, bool, bool, bool) {
  return start(file);
}

core::PoolSound SilentPool::play_extended_3d(const std::string& file, double, double, double,
                                             double, double, double, double, double, double, double,
                                             double, double, double, bool, double, double, double,
                                             double, bool, bool) {
  return start(file);
}

void SilentPool::pause_sound(core::PoolSound sound) {
  if (auto* object = handle(sound)) object->pause();
}

// Restarts the player as looping and clears the paused flag; an unknown handle is ignored.
void SilentPool::resume_sound(core::PoolSound sound) {
  if (auto* object = handle(sound)) object->play_looped();
}

// The pointer is borrowed: the pool keeps ownership, and destroy_sound leaves the pointer
// dangling.
core::SoundObject* SilentPool::handle(core::PoolSound sound) {
  auto found = sounds_.find(sound);
  return found == sounds_.end() ? nullptr : found->second.get();
}

}  // namespace core_standin
