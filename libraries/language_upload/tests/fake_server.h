#pragma once
// An in-process game server for upload tests, driven by a manual clock: send() hands it a
// message, which it answers by a script of the test's own; pump() moves the clock on by one step
// and delivers the replies that are due through capture(), as the game's receive loop would.
// Nothing sleeps and nothing touches the network.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace language_upload_test {

// One message the client sent, as the server reads it.
struct Received {
  char kind;           // 'B' begin, 'P' piece, 'S' status query, 'E' end, '?' anything else
  std::int64_t piece;  // the piece number of a piece, else -1
  int send_of_kind;    // how many messages of this kind (and piece) came before it
  std::string text;    // the piece's text, after its line feed
};

struct Reply {
  std::string text;    // "{id}" stands for the upload id of the message answered
  double delay = 0.0;  // seconds after the message; delivered at the first pump at or after it
};

// A script's answer that makes the message lost on its way: never received, never answered.
inline const std::vector<Reply> LOST = {{"<lost>"}};

class FakeServer {
 public:
  using Script = std::function<std::vector<Reply>(FakeServer&, const Received&)>;

  explicit FakeServer(Script script) : script_(std::move(script)) {}

  double now() const { return clock_; }
  void send(const std::string& message);
  void pump();

  // The messages received so far, one letter each ("B P0 P0 S E"), and in full.
  std::string trace() const;
  const std::vector<std::string>& messages() const { return messages_; }
  // The packed text put together from the pieces received, first copy of each; empty when one
  // is missing.
  std::string assembled() const;
  std::int64_t total_pieces() const { return total_; }

  static constexpr double PUMP_STEP = 0.25;

 private:
  struct Pending {
    double due;
    std::string text;
  };

  Script script_;
  double clock_ = 1000.0;
  std::vector<std::string> messages_;
  std::vector<Received> received_;
  std::vector<Pending> pending_;
  std::map<std::int64_t, std::string> pieces_;
  std::int64_t total_ = 0;
};

}  // namespace language_upload_test
