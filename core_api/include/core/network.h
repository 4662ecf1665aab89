#pragma once
// The connection to the game server (n of the shared game state).

#include <string>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class Network {
 public:
  virtual ~Network() = default;
  // Sends one text command reliably. channel is always 0; flag is 1 only for a reply quoted
  // from the general chat. Failures reach the caller as exceptions.
  virtual void send_reliable(int channel, const std::string& command, int flag) = 0;
};

// n.send_reliable of the shared game state; raises ServiceMissing while n holds nothing.
void send_reliable(int channel, const std::string& command, int flag);

}  // namespace core
TARNWICK_EXPORT_END
