/*
 * Records commands instead of sending them, and can be told to fail. A failed send reaches the
 * call log but not the sent list.
 */
#include "core/testing/fake_network.h"

#include <stdexcept>

#include "core/testing/call_log.h"

namespace core::testing {

void FakeNetwork::send_reliable(int channel, const std::string& command, int flag) {
  log_->add("n.send_reliable(" + std::to_string(channel) + ", " + command + ", " +
            std::to_string(flag) + ")");
  std::lock_guard lock(mutex_);
  if (failure_) throw std::runtime_error(*failure_);
  sent_.push_back({channel, command, flag});
}

std::vector<SentCommand> FakeNetwork::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

// A message makes each later send throw; nullopt lets sends succeed again.
void FakeNetwork::fail_sends(std::optional<std::string> message) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(message);
}

}  // namespace core::testing
