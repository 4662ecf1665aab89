#pragma once
// A network object that records the commands it is asked to send:
// "n.send_reliable(0, xplay category, 0)".

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/network.h"
#include "core/testing/call_log.h"

namespace core::testing {

struct SentCommand {
  int channel;
  std::string command;
  int flag;
  friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

class FakeNetwork : public Network {
 public:
  explicit FakeNetwork(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  // Logs the call, then raises the scripted failure if one is set, else records the command.
  void send_reliable(int channel, const std::string& command, int flag) override;

  std::vector<SentCommand> sent() const;
  // Every later send fails with this message, until cleared with nothing.
  void fail_sends(std::optional<std::string> message);

 private:
  std::shared_ptr<CallLog> log_;
  mutable std::mutex mutex_;
  std::vector<SentCommand> sent_;
  std::optional<std::string> failure_;
};

}  // namespace core::testing
