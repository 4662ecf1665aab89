#pragma once
// How the shared sound pool names a sound that it plays positionally.
//
// A pool sound is an integer handle. play_3d and play_extended_3d hand one out; every later
// call (update, pause, resume, destroy, handle) takes it back. NO_SOUND (-5) names no sound: a
// start that fails answers it, callers keep it for "not playing", and destroy_sound(NO_SOUND)
// returns normally and does nothing. A handle stays valid until destroy_sound; a pool may hand
// the same number out again after that, so a handle must never be destroyed twice.

#include <cstdint>

namespace core {

using PoolSound = std::int64_t;

inline constexpr PoolSound NO_SOUND = -5;

}  // namespace core
