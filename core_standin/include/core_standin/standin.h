#pragma once
// Our stand-in for the game core: plain implementations of the services the modules call.

namespace core_standin {

// Creates the shared game state and installs every stand-in service.
void install();

}  // namespace core_standin
