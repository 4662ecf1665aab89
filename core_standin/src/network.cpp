/*
 * Keeps sent commands in order under a mutex; readers get a copy, unaffected by later sends.
 */
#include "core_standin/network.h"

namespace core_standin {

void RecordingNetwork::send_reliable(int channel, const std::string& command, int flag) {
  std::lock_guard lock(mutex_);
  sent_.push_back({channel, command, flag});
}

std::vector<Command> RecordingNetwork::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace core_standin
