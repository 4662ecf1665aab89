/*
 * SilentSoundLayer hands out a new sound or pool for each request, but one listener for as long as
 * the layer lives. A SilentSound owns at most one SilentPlayer, and a SilentPool owns its
 * SilentSounds by handle. Pointers returned by player and handle are borrowed from these owners.
 */
#pragma once
// A sound layer that plays nothing but keeps what callers read back: whether a sound is
// loaded and playing, its volume, the listener's gain.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/export.h"
#include "core/sound.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// How long a sound played once counts as playing.
inline constexpr std::int64_t ONE_SHOT_MS = 1000;

// Time is not watched in the background: playing() compares the clock with the start time and
// clears the flag itself, which is why it is not const.
class SilentPlayer : public core::SoundPlayer {
 public:
  bool playing() override;
  bool stationary() const override { return stationary_; }
  void set_stationary(bool stationary) override { stationary_ = stationary; }

  void start(bool looped);
  void stop() { playing_ = false; }

 private:
  // Can still be true after a one-shot has run out, until playing() is called.
  bool playing_ = false;
  bool looped_ = false;
  std::int64_t started_ms_ = 0;
  bool stationary_ = false;
};

// Volume and the paused flag live here and survive a new load or close. The stationary flag lives
// in the player, so each load starts it at false again.
class SilentSound : public core::SoundObject {
 public:
  void load(const std::string& file) override;
  void play() override;
  void play_looped() override;
  void stop() override;
  void fade(bool block) override;
  double volume() const override { return volume_; }
  void set_volume(double volume) override { volume_ = volume; }
  // Null before the first load, after a load with an empty name and after close. A new load
  // destroys the player returned earlier.
  core::SoundPlayer* player() override { return player_.get(); }
  void pause() override;
  bool paused() override { return paused_; }
  void close() override { player_.reset(); }

 private:
  std::unique_ptr<SilentPlayer> player_;
  double volume_ = 0.0;
  // Set by pause and cleared by either play call; stop and fade leave it alone.
  bool paused_ = false;
};

// Positional sounds are kept by handle with their object, so volumes and pauses read back.
class SilentPool : public core::SoundPoolObject {
 public:
  void play_stationary(const std::string&, bool) override {}

  core::PoolSound play_3d(const std::string& file, double, double, double, double, double, double,
                          double, bool, bool, bool) override;
  core::PoolSound play_extended_3d(const std::string& file, double, double, double, double, double,
                                   double, double, double, double, double, double, double, double,
                                   bool, double, double, double, double, bool, bool) override;
  void update_sound_3d(core::PoolSound, double, double, double) override {}
  void update_sound_range_3d(core::PoolSound, double, double, double, double, double, double,
                             double) override {}
  void update_sound_start_values(core::PoolSound, double, double, double) override {}
  void pause_sound(core::PoolSound sound) override;
  void resume_sound(core::PoolSound sound) override;
  // Destroys the sound too, so pointers got from handle end here. An unknown handle changes
  // nothing.
  void destroy_sound(core::PoolSound sound) override { sounds_.erase(sound); }
  core::SoundObject* handle(core::PoolSound sound) override;

 private:
  core::PoolSound start(const std::string& file);

  std::map<core::PoolSound, std::unique_ptr<SilentSound>> sounds_;
  // Starts at 1, so 0 is not the handle of a first sound.
  core::PoolSound next_ = 1;
};

class SilentListener : public core::Listener {
 public:
  void _set_gain(double gain) override { gain_ = gain; }
  double gain() const { return gain_; }

 private:
  double gain_ = 1.0;
};

class SilentSoundLayer : public core::SoundLayer {
 public:
  std::shared_ptr<core::SoundObject> sound() override;
  std::shared_ptr<core::SoundObject> Sound() override;
  std::shared_ptr<core::SoundPoolObject> SoundPool(int size) override;
  std::shared_ptr<core::Listener> listener() override { return listener_; }

 private:
  // Shared by every caller of listener(), so a gain set through one call is read back through the
  // next.
  std::shared_ptr<SilentListener> listener_ = std::make_shared<SilentListener>();
};

}  // namespace core_standin
TARNWICK_EXPORT_END
