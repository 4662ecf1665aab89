/*
 * Sends a command through the shared state's network object, holding a shared_ptr so the object
 * outlives the call.
 */
#include "core/network.h"

#include <memory>

#include "core/globals.h"
#include "core/service_slot.h"

namespace core {

void send_reliable(int channel, const std::string& command, int flag) {
  std::shared_ptr<Network> n = globals().n;
  if (!n) throw ServiceMissing("network object n");
  n->send_reliable(channel, command, flag);
}

}  // namespace core
