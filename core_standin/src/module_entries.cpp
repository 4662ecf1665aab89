// The stand-in core as start-up loads it: one library that answers for each core module that
// start-up names. Its services are installed when the first of them loads, since the modules
// loaded after it call them while they load.
#include "common/module.h"
#include "core/core_modules.h"
#include "core_standin/game.h"
#include "core_standin/standin.h"
#include "sound_overrides.h"

namespace {

const tarnwick::ModuleOperation game_operations[] = {
    tarnwick::operation<core::operations::main>(&core_standin::main),
};

const tarnwick::ModuleOperation override_operations[] = {
    tarnwick::operation<core::operations::has_pending_overrides>(
        &core_standin::has_pending_overrides),
    tarnwick::operation<core::operations::pack_overrides_to_sounds1>(
        &core_standin::pack_overrides_to_sounds1),
};

}  // namespace

TARNWICK_MODULE_ENTRY(file_directories) {
  core_standin::install();
  return tarnwick::ModuleTable{"file_directories", {}};
}

TARNWICK_MODULE_ENTRY(globals) { return tarnwick::ModuleTable{"globals", {}}; }

TARNWICK_MODULE_ENTRY(tarnwick) { return tarnwick::ModuleTable{"tarnwick", game_operations}; }

TARNWICK_MODULE_ENTRY(shared_sound_sync) {
  return tarnwick::ModuleTable{"shared_sound_sync", override_operations};
}
