#pragma once
// A real HTTPS server on 127.0.0.1 for the download tests, with a self-signed certificate made
// in memory and written to a temporary folder; routes are plain httplib handlers.

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace startup_test {

class HttpsServer {
 public:
  HttpsServer();
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  httplib::SSLServer& routes() { return *server_; }
  std::string url(const std::string& path) const;
  const std::string& ca_file() const { return cert_file_; }
  int requests() const { return requests_.load(); }
  // Starts serving; call after the routes are set.
  void start();

 private:
  std::filesystem::path folder_;
  std::string cert_file_;
  std::string key_file_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
};

}  // namespace startup_test
