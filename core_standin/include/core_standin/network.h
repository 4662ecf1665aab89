#pragma once
// The stand-in's connection to the game server: no server, only the record of what was sent.

#include <mutex>
#include <string>
#include <vector>

#include "common/export.h"
#include "core/network.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

struct Command {
  int channel;
  std::string text;
  int flag;
};

class RecordingNetwork : public core::Network {
 public:
  void send_reliable(int channel, const std::string& command, int flag) override;
  std::vector<Command> sent() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Command> sent_;
};

}  // namespace core_standin
TARNWICK_EXPORT_END
