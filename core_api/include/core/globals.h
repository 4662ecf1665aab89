#pragma once
// The shared game state: one process-wide object that the game core creates and every module
// reads and writes. Each area keeps its fields in a state struct of its own, in
// core/state/<area>.h, and Globals gathers them as its bases; field names are unique across the
// areas, so every field reads as core::globals().<field>.
//
// A new area: a header core/state/<area>.h with `struct <Area>State { ... };` (naming other
// classes by forward declaration where it can, so that this header stays light and SDL-free),
// its include below, and one more base at the end of Globals' list.

#include <memory>

#include "common/export.h"
#include "core/state/buffers.h"
#include "core/state/ducking.h"
#include "core/state/game_loop.h"
#include "core/state/input.h"
#include "core/state/inventory.h"
#include "core/state/menu.h"
#include "core/state/network.h"
#include "core/state/positional.h"
#include "core/state/preferences.h"
#include "core/state/prompt.h"
#include "core/state/sound.h"
#include "core/state/translation.h"
#include "core/state/window.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct Globals : TranslationState,
                 SoundState,
                 NetworkState,
                 InputState,
                 WindowState,
                 PreferencesState,
                 PromptState,
                 InventoryState,
                 MenuState,
                 DuckingState,
                 GameLoopState,
                 BufferState,
                 PositionalState {
  Globals() = default;
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;
};

// The installed state; a default one is made on first use when the core has installed none.
Globals& globals();

// The core (or a test) replaces the whole state; references taken earlier become invalid.
void install_globals(std::unique_ptr<Globals> state);

}  // namespace core
TARNWICK_EXPORT_END
