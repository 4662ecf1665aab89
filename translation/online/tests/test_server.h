#pragma once
// Real HTTP and HTTPS servers on 127.0.0.1 for the online translation tests: scripted replies
// per path, every request recorded with its query pairs in the order they arrived.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/testing/temp_folder.h"

namespace online_test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct SeenRequest {
  std::string path;
  std::string raw_query;  // as it came over the wire
  Pairs query;            // decoded, in wire order
  std::string content_type;
  int remote_port = 0;
};

struct Reply {
  int status = 200;
  std::string body;
  // Held this long before answering, or until the server stops.
  std::chrono::milliseconds delay{0};
};

using Handler = std::function<Reply(const SeenRequest&)>;

Pairs split_query(const std::string& raw_query);

// A self-signed certificate and its key, in a fresh temporary folder removed on destruction.
class Certificate {
 public:
  // subject_alt_name as openssl takes it, e.g. "IP:127.0.0.1".
  explicit Certificate(const std::string& subject_alt_name = "IP:127.0.0.1");
  const std::string& cert_file() const { return cert_file_; }
  const std::string& key_file() const { return key_file_; }

 private:
  common::testing::TempFolder folder_;
  std::string cert_file_;
  std::string key_file_;
};

class TestServer {
 public:
  TestServer();                                  // plain HTTP
  explicit TestServer(const Certificate& cert);  // HTTPS
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::string origin() const;
  int port() const { return port_; }

  void on(const std::string& path, Handler handler);
  void on(const std::string& path, Reply reply);

  std::vector<SeenRequest> requests() const;
  std::vector<std::string> paths() const;
  std::size_t count(const std::string& path) const;
  void clear();

 private:
  void start();
  void serve(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::Server> server_;
  bool https_ = false;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_cv_;
  bool stopping_ = false;
  std::map<std::string, Handler> handlers_;
  std::vector<SeenRequest> seen_;
};

// Returns once the server's listening thread accepts connections.
void wait_until_running(const httplib::Server& server);

// An origin on 127.0.0.1 where nothing listens.
std::string closed_origin();

// A port on 127.0.0.1 that takes connections and never answers on them: a TLS handshake there
// waits for the server's first word until the client gives up.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  std::string https_origin() const;
  // True once a connection waits in the port's backlog.
  bool has_connection() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace online_test
