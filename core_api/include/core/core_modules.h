#pragma once
// Operations of the game core's own modules that start-up binds by name (see common/module.h):
// the core's main entry in its module "tarnwick", and the sound-override store of its module
// "shared_sound_sync".

#include "common/module.h"

namespace core::operations {

// Runs the game until the player quits; its return means the game is over.
struct main : tarnwick::declared_operation<"main", void()> {};

// True when sound overrides wait to be written into sounds1.dat.
struct has_pending_overrides : tarnwick::declared_operation<"has_pending_overrides", bool()> {};

// Writes the waiting sound overrides into sounds1.dat, which the next start swaps in.
struct pack_overrides_to_sounds1
    : tarnwick::declared_operation<"pack_overrides_to_sounds1", void()> {};

}  // namespace core::operations
