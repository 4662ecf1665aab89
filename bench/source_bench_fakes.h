#pragma once
// A game core that costs nothing, for the positional-sound benchmarks: a pool, sound objects
// and a rotation service that do no work, so the figures measure our passes alone. The pool
// counts position updates per handle, and a replaced operator new counts heap allocations.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/rotation.h"
#include "core/sound.h"

namespace positional_bench {

class NullPlayer : public core::SoundPlayer {
 public:
  bool playing() override { return true; }
  bool stationary() const override { return true; }
  void set_stationary(bool) override {}
};

class NullSound : public core::SoundObject {
 public:
  void load(const std::string&) override {}
  void play() override {}
  void play_looped() override {}
  void stop() override {}
  void fade(bool) override {}
  double volume() const override { return volume_; }
  void set_volume(double volume) override { volume_ = volume; }
  core::SoundPlayer* player() override { return &player_; }
  void pause() override {}
  bool paused() override { return false; }
  void close() override {}

 private:
  NullPlayer player_;
  double volume_ = 0.0;
};

class NullPool : public core::SoundPoolObject {
 public:
  void play_stationary(const std::string&, bool) override {}
  core::PoolSound play_3d(const std::string&, double, double, double, double, double, double,
                          double, bool, bool, bool) override {
    return next();
  }
  core::PoolSound play_extended_3d(const std::string&, double, double, double, double, double,
                                   double, double, double, double, double, double, double, double,
                                   bool, double, double, double, double, bool, bool) override {
    return next();
  }
  void update_sound_3d(core::PoolSound sound, double, double, double) override {
    ++position_updates[static_cast<std::size_t>(sound)];
  }
  void update_sound_range_3d(core::PoolSound, double, double, double, double, double, double,
                             double) override {}
  void update_sound_start_values(core::PoolSound, double, double, double) override {}
  void pause_sound(core::PoolSound) override {}
  void resume_sound(core::PoolSound) override {}
  void destroy_sound(core::PoolSound) override {}
  core::SoundObject* handle(core::PoolSound) override { return &object_; }

  // Indexed by handle.
  std::vector<std::int64_t> position_updates;

 private:
  core::PoolSound next() {
    position_updates.push_back(0);
    return static_cast<core::PoolSound>(position_updates.size() - 1);
  }
  NullSound object_;
};

class NullLayer : public core::SoundLayer {
 public:
  std::shared_ptr<core::SoundObject> sound() override { return std::make_shared<NullSound>(); }
  std::shared_ptr<core::SoundObject> Sound() override { return std::make_shared<NullSound>(); }
  std::shared_ptr<core::SoundPoolObject> SoundPool(int) override {
    return std::make_shared<NullPool>();
  }
  std::shared_ptr<core::Listener> listener() override { return nullptr; }
};

class NullRotation : public core::Rotation {
 public:
  double calculate_theta(double facing) override { return facing; }
  double get_3d_distance(double, double, double, double, double, double) override { return 100.0; }
};

// A fresh shared state with the null core installed; returns its pool.
inline std::shared_ptr<NullPool> install_null_core() {
  core::install_globals(std::make_unique<core::Globals>());
  core::install_sound_layer(std::make_shared<NullLayer>());
  core::install_rotation(std::make_shared<NullRotation>());
  auto pool = std::make_shared<NullPool>();
  core::Globals& state = core::globals();
  state.p = pool;
  state.get_ignore_ambience_at = [](double, double, double) { return false; };
  return pool;
}

inline void uninstall_null_core() {
  core::install_globals(std::make_unique<core::Globals>());
  core::install_sound_layer(nullptr);
  core::install_rotation(nullptr);
}

// Heap allocations made so far by this process (operator new, counted in the benchmark).
std::int64_t allocations();

}  // namespace positional_bench
