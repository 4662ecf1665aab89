#pragma once
// Puts the shared game state back to a fresh default, so every test starts from the same state.

namespace core::testing {

void reset_globals();

}  // namespace core::testing
