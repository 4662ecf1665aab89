#pragma once
// A sound layer that plays nothing but keeps what callers read back: whether a sound is
// loaded and playing, its volume, the listener's gain.

#include "common/export.h"
#include <cstdint>
#include <memory>
#include <string>

#include "core/sound.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// How long a sound played once counts as playing.
inline constexpr std::int64_t ONE_SHOT_MS = 1000;

class SilentPlayer : public core::SoundPlayer {
 public:
  bool playing() override;
  bool stationary() const override { return stationary_; }
  void set_stationary(bool stationary) override { stationary_ = stationary; }

  void start(bool looped);
  void stop() { playing_ = false; }

 private:
  bool playing_ = false;
  bool looped_ = false;
  std::int64_t started_ms_ = 0;
  bool stationary_ = false;
};

class SilentSound : public core::SoundObject {
 public:
  void load(const std::string& file) override;
  void play() override;
  void play_looped() override;
  void stop() override;
  void fade(bool block) override;
  double volume() const override { return volume_; }
  void set_volume(double volume) override { volume_ = volume; }
  core::SoundPlayer* player() override { return player_.get(); }

 private:
  std::unique_ptr<SilentPlayer> player_;
  double volume_ = 0.0;
};

class SilentPool : public core::SoundPoolObject {
 public:
  void play_stationary(const std::string&, bool) override {}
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
  std::shared_ptr<SilentListener> listener_ = std::make_shared<SilentListener>();
};

}  // namespace core_standin
TARNWICK_EXPORT_END
