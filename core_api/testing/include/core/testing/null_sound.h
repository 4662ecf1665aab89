#pragma once
// A sound layer that does nothing and records nothing, for benchmarks that must measure their
// caller alone and for tests of the sound interfaces' own defaults (the recording fakes of
// FakeCore cost a log entry per call). Each class overrides only what a sound layer must
// provide, so every optional operation keeps the interface's default:
//
// - NullSound keeps its volume; made with Player::NONE it has no player (a file that did not
//   load), with Player::PLAYING one that always reads playing;
// - NullPool answers only the stationary call: it starts no positional sound;
// - NullPositionalPool hands out handles 0, 1, 2, ... and counts each one's position updates;
// - NullSoundLayer makes NullSounds with the player it was given, NullPools and listeners.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pool_sound.h"
#include "core/sound.h"

namespace core::testing {

class NullPlayer : public SoundPlayer {
 public:
  bool playing() override { return true; }
  bool stationary() const override { return stationary_; }
  void set_stationary(bool stationary) override { stationary_ = stationary; }

 private:
  bool stationary_ = false;
};

class NullSound : public SoundObject {
 public:
  enum class Player { NONE, PLAYING };

  explicit NullSound(Player player = Player::NONE) : has_player_(player == Player::PLAYING) {}

  void load(const std::string&) override {}
  void play() override {}
  void play_looped() override {}
  void stop() override {}
  void fade(bool) override {}
  double volume() const override { return volume_; }
  void set_volume(double volume) override { volume_ = volume; }
  SoundPlayer* player() override { return has_player_ ? &player_ : nullptr; }

 private:
  bool has_player_;
  NullPlayer player_;
  double volume_ = 0.0;
};

class NullPool : public SoundPoolObject {
 public:
  void play_stationary(const std::string&, bool) override {}
};

class NullPositionalPool : public SoundPoolObject {
 public:
  void play_stationary(const std::string&, bool) override {}
  PoolSound play_3d(const std::string&, double, double, double, double, double, double, double,
                    bool, bool, bool) override {
    return next();
  }
  PoolSound play_extended_3d(const std::string&, double, double, double, double, double, double,
                             double, double, double, double, double, double, double, bool, double,
                             double, double, double, bool, bool) override {
    return next();
  }
  void update_sound_3d(PoolSound sound, double, double, double) override {
    ++position_updates[static_cast<std::size_t>(sound)];
  }
  void update_sound_range_3d(PoolSound, double, double, double, double, double, double,
                             double) override {}
  void update_sound_start_values(PoolSound, double, double, double) override {}
  void pause_sound(PoolSound) override {}
  void resume_sound(PoolSound) override {}
  void destroy_sound(PoolSound) override {}
  // One object stands behind every handle.
  SoundObject* handle(PoolSound) override { return &object_; }

  // Indexed by handle.
  std::vector<std::int64_t> position_updates;

 private:
  PoolSound next() {
    position_updates.push_back(0);
    return static_cast<PoolSound>(position_updates.size() - 1);
  }
  NullSound object_{NullSound::Player::PLAYING};
};

class NullListener : public Listener {
 public:
  void _set_gain(double) override {}
};

class NullSoundLayer : public SoundLayer {
 public:
  explicit NullSoundLayer(NullSound::Player player = NullSound::Player::NONE) : player_(player) {}

  std::shared_ptr<SoundObject> sound() override { return std::make_shared<NullSound>(player_); }
  std::shared_ptr<SoundObject> Sound() override { return std::make_shared<NullSound>(player_); }
  std::shared_ptr<SoundPoolObject> SoundPool(int) override { return std::make_shared<NullPool>(); }
  std::shared_ptr<Listener> listener() override { return std::make_shared<NullListener>(); }

 private:
  NullSound::Player player_;
};

}  // namespace core::testing
