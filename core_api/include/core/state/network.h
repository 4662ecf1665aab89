#pragma once
// Fields of the shared game state that hold the connection to the game server.

#include <memory>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class Network;

struct NetworkState {
  // The connection to the game server.
  std::shared_ptr<Network> n;
};

}  // namespace core
TARNWICK_EXPORT_END
