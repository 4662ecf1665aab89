// What a pool that plays nothing positionally answers: no start succeeds, so no sound is ever
// handed back to the other calls.

#include "core/sound.h"

namespace core {

PoolSound SoundPoolObject::play_3d(const std::string&, double, double, double, double, double,
                                   double, double, bool, bool, bool) {
  return NO_SOUND;
}

PoolSound SoundPoolObject::play_extended_3d(const std::string&, double, double, double, double,
                                            double, double, double, double, double, double, double,
                                            double, double, bool, double, double, double, double,
                                            bool, bool) {
  return NO_SOUND;
}

void SoundPoolObject::update_sound_3d(PoolSound, double, double, double) {}

void SoundPoolObject::update_sound_range_3d(PoolSound, double, double, double, double, double,
                                            double, double) {}

void SoundPoolObject::update_sound_start_values(PoolSound, double, double, double) {}

void SoundPoolObject::pause_sound(PoolSound) {}

void SoundPoolObject::resume_sound(PoolSound) {}

void SoundPoolObject::destroy_sound(PoolSound) {}

SoundObject* SoundPoolObject::handle(PoolSound) { return nullptr; }

}  // namespace core
