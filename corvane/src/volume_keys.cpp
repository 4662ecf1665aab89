/*
 * Applies one volume step per call. A master step changes `mastervolume` and `mastervolume2` by
 * the same amount, then passes the new gain to the listener, saves the preferences and plays a
 * sound. A music step acts on the sound objects themselves and copies the result back into the
 * state.
 */
#include "volume_keys.h"

#include "core/sound.h"
#include "core/speech.h"

namespace corvane {
namespace {

constexpr double MASTER_VOLUME_STEP = 0.1;
constexpr double MASTER_VOLUME_LOW = 0.1;
constexpr double MASTER_VOLUME_HIGH = 1.1;
constexpr double MUSIC_VOLUME_HIGH = 0;
constexpr double MUSIC_VOLUME_LOW = -50;

void after_master_volume_step(core::Globals& state) {
  core::listener()->_set_gain(state.mastervolume);
  core::writeprefs();
  if (state.p) state.p->play_stationary("menumove2.ogg", false);
}

}  // namespace

void lower_master_volume(core::Globals& state) {
  // A step starts only from 0.1 or more, so it cannot take the volume below 0: 0.1 steps to 0, and
  // the next press only speaks.
  if (state.mastervolume < MASTER_VOLUME_LOW) {
    core::speak("game sounds muted");
    return;
  }
  state.mastervolume -= MASTER_VOLUME_STEP;
  state.mastervolume2 -= MASTER_VOLUME_STEP;
  if (state.mastervolume < MASTER_VOLUME_LOW) core::speak("game sounds muted");
  after_master_volume_step(state);
}

void raise_master_volume(core::Globals& state) {
  if (state.mastervolume >= MASTER_VOLUME_HIGH) {
    core::speak("max volume");
    return;
  }
  state.mastervolume += MASTER_VOLUME_STEP;
  state.mastervolume2 += MASTER_VOLUME_STEP;
  if (state.mastervolume == MASTER_VOLUME_HIGH) core::speak("max volume");
  after_master_volume_step(state);
}

void step_music_volume(core::Globals& state, int direction) {
  auto step = [&](core::SoundObject& sound) {
    // The bound is tested before the step, so a volume of 0 stays put on Page Up and -50 on Page
    // Down.
    if (direction > 0 && sound.volume() < MUSIC_VOLUME_HIGH) sound.set_volume(sound.volume() + 1);
    if (direction < 0 && sound.volume() > MUSIC_VOLUME_LOW) sound.set_volume(sound.volume() - 1);
  };
  // Without a player the sound is left alone and nothing is saved.
  if (state.mus && state.mus->player() != nullptr) {
    step(*state.mus);
    // Read back from the sound and stored before the preferences are written.
    state.menumusvol = state.mus->volume();
    core::writeprefs();
  }
  if (state.s && state.s->player() != nullptr) step(*state.s);
}

}  // namespace corvane
