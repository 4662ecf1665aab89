#pragma once
// The shared game state: one process-wide object that the game core creates and every module
// reads and writes. Each area keeps its fields in a state struct of its own, gathered here.

#include <memory>

#include "core/core_state.h"
#include "core/translation_state.h"

namespace core {

struct Globals : TranslationState, CoreState {
  Globals() = default;
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;
};

// The installed state; a default one is made on first use when the core has installed none.
Globals& globals();

// The core (or a test) replaces the whole state; references taken earlier become invalid.
void install_globals(std::unique_ptr<Globals> state);

}  // namespace core
