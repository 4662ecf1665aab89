#pragma once
// Fields of the shared game state that save the player's preferences.

#include <functional>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct PreferencesState {
  // Saves the player's preferences; set by the core. Call it through core::writeprefs().
  std::function<void()> writeprefs;
};

// Calls writeprefs of the shared game state; raises ServiceMissing when the core set none.
void writeprefs();

}  // namespace core
TARNWICK_EXPORT_END
