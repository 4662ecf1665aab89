/*
 * Runs scripted HTTP and HTTPS servers on loopback for tests, and offers origins that refuse
 * connections or never answer them. Constructing a TestServer binds a port, starts the listening
 * thread and returns once it runs; replies are scripted with on() afterwards. Server threads pass
 * through serve(), which records the request, picks the handler for its path and answers, while
 * the test thread reads copies of the record. One mutex guards the handlers, the record and the
 * flag that cuts delayed replies short at destruction.
 */
#include "test_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "common/http_client.h"

namespace online_test {

namespace {

// A server thread writing to a client that gave up (time-out, refused certificate) must not end
// the test process.
[[maybe_unused]] const bool sigpipe_ignored = [] {
  // Runs during static initialisation; from then on a write to a closed socket fails with EPIPE
  // instead of raising a fatal signal.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes form encoding: "+" becomes a space, and "%2F" becomes 2 * 16 + 15 = 47, a slash. A
// percent sign without two hex digits after it stays as written, so "100%" comes out unchanged.
std::string decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      // Skips the two digits; the loop's own increment skips the percent sign.
      i += 2;
    } else if (text[i] == '+') {
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

// Splits before decoding, so that an encoded "&" or "=" stays inside its name or value.
// "a=1&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y), since only an item's first "=" counts.
// Duplicates are kept, and a trailing "&" adds a pair of empty strings.
Pairs split_query(const std::string& raw_query) {
  Pairs pairs;
  if (raw_query.empty()) return pairs;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = raw_query.find('&', start);
    const std::string item =
        raw_query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) {
      pairs.emplace_back(decode(item), "");
    } else {
      pairs.emplace_back(decode(item.substr(0, equals)), decode(item.substr(equals + 1)));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return pairs;
}

Certificate::Certificate(const std::string& subject_alt_name) : folder_("tarnwick-cert") {
  cert_file_ = (folder_ / "cert.pem").string();
  key_file_ = (folder_ / "key.pem").string();
  // With -nodes the key is left unencrypted, so the server can load it without a passphrase. The
  // tool's output is discarded, so a failure shows only in the exit status.
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=tarnwick-test -addext subjectAltName=" +
      subject_alt_name + " -keyout '" + key_file_ + "' -out '" + cert_file_ + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("openssl could not make a certificate");
}

TestServer::TestServer() : server_(std::make_unique<httplib::Server>()) { start(); }

TestServer::TestServer(const Certificate& cert)
    : server_(
          std::make_unique<httplib::SSLServer>(cert.cert_file().c_str(), cert.key_file().c_str())),
      https_(true) {
  // A certificate that fails to load leaves the server invalid without throwing, so this is
  // checked before start().
  if (!server_->is_valid())
    throw std::runtime_error("HTTPS test server could not load its certificate");
  start();
}

// Settings and route must be in place before the thread listens. Binding happens on the calling
// thread, so port_ is known, and a failure can be thrown, before there is a thread to join.
void TestServer::start() {
  // httplib takes ownership of the pool. A kept-alive connection occupies a worker, so 32 of them
  // can be served at the same time.
  server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
  server_->set_keep_alive_max_count(1000000);
  server_->set_keep_alive_timeout(2);
  server_->set_tcp_nodelay(true);
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    serve(request, response);
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server could not bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  wait_until_running(*server_);
}

TestServer::~TestServer() {
  // The test thread's idle connection would otherwise keep a server thread until its keep-alive
  // runs out.
  common::http_close_connections();
  {
    // Set under the mutex so that a serve() call about to wait cannot miss the wake-up; otherwise
    // join() would last as long as that reply's delay.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_cv_.notify_all();
  server_->stop();
  thread_.join();
}

std::string TestServer::origin() const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// May be called while the server runs, and replaces an earlier handler for the same path. Paths
// are matched exactly, without the query.
void TestServer::on(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

void TestServer::on(const std::string& path, Reply reply) {
  on(path, [reply](const SeenRequest&) { return reply; });
}

// The copy is made under the lock, so paths() and count() can walk it while server threads add
// requests.
std::vector<SeenRequest> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

std::vector<std::string> TestServer::paths() const {
  std::vector<std::string> out;
  for (const SeenRequest& request : requests()) out.push_back(request.path);
  return out;
}

std::size_t TestServer::count(const std::string& path) const {
  std::size_t n = 0;
  for (const SeenRequest& request : requests()) n += request.path == path ? 1 : 0;
  return n;
}

// Forgets the requests but keeps the handlers.
void TestServer::clear() {
  std::lock_guard lock(mutex_);
  seen_.clear();
}

void TestServer::serve(const httplib::Request& request, httplib::Response& response) {
  SeenRequest seen;
  seen.path = request.path;
  const std::size_t question = request.target.find('?');
  if (question != std::string::npos) seen.raw_query = request.target.substr(question + 1);
  seen.query = split_query(seen.raw_query);
  seen.content_type = request.get_header_value("Content-Type");
  seen.remote_port = request.remote_port;

  Handler handler;
  {
    // The request is recorded first, so a handler finds its own request in the record. The handler
    // is copied out and called after the lock is released, so it may call on() or requests()
    // without deadlock.
    std::lock_guard lock(mutex_);
    seen_.push_back(seen);
    const auto found = handlers_.find(seen.path);
    if (found != handlers_.end()) handler = found->second;
  }
  Reply reply = handler ? handler(seen) : Reply{404, "not found"};
  if (reply.delay.count() > 0) {
    // Waiting releases the mutex, so other requests go on meanwhile. The reply is still filled in
    // when stopping ends the wait early.
    std::unique_lock lock(mutex_);
    stopping_cv_.wait_for(lock, reply.delay, [this] { return stopping_; });
  }
  response.status = reply.status;
  response.set_content(reply.body, "application/json");
}

// Polls without a time limit, so listening must already be under way on another thread.
void wait_until_running(const httplib::Server& server) {
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string closed_origin() {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname() reads back before the socket is
  // closed without ever listening.
  address.sin_port = 0;
  ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(sock);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

SilentPort::SilentPort() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The kernel completes the connections in the backlog; nobody accepts or reads them.
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket_, 16) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot open a silent port");
  }
  port_ = ntohs(address.sin_port);
}

SilentPort::~SilentPort() { ::close(socket_); }

bool SilentPort::has_connection() const {
  // A listening socket polls as readable when a connection is ready to be accepted; the zero
  // time-out makes the call return at once.
  pollfd waiting{socket_, POLLIN, 0};
  return ::poll(&waiting, 1, 0) > 0;
}

std::string SilentPort::https_origin() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

}  // namespace online_test

// The test servers come from a system library built without ThreadSanitizer: its own
// function-local statics, first built by one server thread and read by another, look like races
// because their guard checks are invisible. Our code is never in that library.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
