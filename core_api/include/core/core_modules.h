#pragma once
// Operations of the game core's own modules that start-up binds by name (see common/module.h):
// the core's main entry in its module "tarnwick", and the sound-override store of its module
// "shared_sound_sync".

namespace core::operations {

// Runs the game until the player quits; its return means the game is over.
struct main {
  static constexpr const char* name = "main";
  using type = void();
};

// True when sound overrides wait to be written into sounds1.dat.
struct has_pending_overrides {
  static constexpr const char* name = "has_pending_overrides";
  using type = bool();
};

// Writes the waiting sound overrides into sounds1.dat, which the next start swaps in.
struct pack_overrides_to_sounds1 {
  static constexpr const char* name = "pack_overrides_to_sounds1";
  using type = void();
};

}  // namespace core::operations
