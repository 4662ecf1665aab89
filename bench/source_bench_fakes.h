#pragma once
// A game core that costs nothing, for the positional-sound benchmarks: a pool, sound objects
// (core/testing/null_sound.h) and a rotation service that do no work, so the figures measure
// our passes alone. The pool counts position updates per handle, and a replaced operator new
// counts heap allocations.

#include <cstdint>
#include <memory>

#include "core/globals.h"
#include "core/rotation.h"
#include "core/sound.h"
#include "core/testing/null_sound.h"

namespace positional_bench {

class NullRotation : public core::Rotation {
 public:
  double calculate_theta(double facing) override { return facing; }
  double get_3d_distance(double, double, double, double, double, double) override { return 100.0; }
};

// A fresh shared state with the null core installed; returns its pool.
inline std::shared_ptr<core::testing::NullPositionalPool> install_null_core() {
  core::install_globals(std::make_unique<core::Globals>());
  core::install_sound_layer(
      std::make_shared<core::testing::NullSoundLayer>(core::testing::NullSound::Player::PLAYING));
  core::install_rotation(std::make_shared<NullRotation>());
  auto pool = std::make_shared<core::testing::NullPositionalPool>();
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
