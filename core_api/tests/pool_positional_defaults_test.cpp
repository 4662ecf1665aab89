#include <gtest/gtest.h>

#include <string>

#include "core/pool_sound.h"
#include "core/sound.h"

namespace {

// A pool and a sound written before positional sound existed: only the older operations.
class StationaryPool : public core::SoundPoolObject {
 public:
  void play_stationary(const std::string&, bool) override {}
};

class PlainSound : public core::SoundObject {
 public:
  void load(const std::string&) override {}
  void play() override {}
  void play_looped() override {}
  void stop() override {}
  void fade(bool) override {}
  double volume() const override { return 0; }
  void set_volume(double) override {}
  core::SoundPlayer* player() override { return nullptr; }
};

// Callers keep NO_SOUND for "not playing": a pool without positional sound must never hand out
// a number that looks like a live sound.
TEST(PoolPositionalDefaults, APoolWithoutPositionalSoundStartsNothing) {
  StationaryPool pool;
  EXPECT_EQ(pool.play_3d("a.ogg", 0, 0, 0, 1, 2, 3, 0.5, true, false, true), core::NO_SOUND);
  EXPECT_EQ(pool.play_extended_3d("a.ogg", 0, 0, 0, 1, 2, 3, 0.5, 0, 0, 0, 0, 0, 0, false, 0, 0, 0,
                                  100, false, false),
            core::NO_SOUND);
  EXPECT_EQ(pool.handle(core::NO_SOUND), nullptr);
  EXPECT_EQ(pool.handle(1), nullptr);
  pool.update_sound_3d(core::NO_SOUND, 1, 2, 3);
  pool.update_sound_range_3d(core::NO_SOUND, 0, 0, 0, 0, 0, 0, 0);
  pool.update_sound_start_values(core::NO_SOUND, 0, 0, 100);
  pool.pause_sound(core::NO_SOUND);
  pool.resume_sound(core::NO_SOUND);
  pool.destroy_sound(core::NO_SOUND);
}

TEST(PoolPositionalDefaults, ASoundThatCannotPauseNeverReadsPaused) {
  PlainSound sound;
  sound.pause();
  EXPECT_FALSE(sound.paused());
  sound.close();
}

}  // namespace
