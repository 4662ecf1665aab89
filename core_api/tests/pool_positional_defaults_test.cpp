#include <gtest/gtest.h>

#include "core/pool_sound.h"
#include "core/sound.h"
#include "core/testing/null_sound.h"

namespace {

// The null pool and sound override only what every sound layer must provide, as ones written
// before positional sound existed would: the rest is the interfaces' defaults.

// Callers keep NO_SOUND for "not playing": a pool without positional sound must never hand out
// a number that looks like a live sound.
TEST(PoolPositionalDefaults, APoolWithoutPositionalSoundStartsNothing) {
  core::testing::NullPool pool;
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
  core::testing::NullSound sound;
  sound.pause();
  EXPECT_FALSE(sound.paused());
  sound.close();
}

}  // namespace
