#pragma once
// Our stand-in for the game core: plain implementations of the services the modules call. It
// opens an SDL window and pumps its events, speaks to standard output, keeps the state of
// sounds without playing them, and records the commands meant for the server.

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// Creates the shared game state, opens the game window and installs every stand-in service.
// A second call starts over. Raises core::SDLError when SDL cannot open the window;
// nothing is then installed.
void install();

// Uninstalls the services, closes the window and leaves a fresh shared game state.
void shutdown();

// True once the window layer asked the game to end (the window was closed).
bool quit_requested();

}  // namespace core_standin
TARNWICK_EXPORT_END
