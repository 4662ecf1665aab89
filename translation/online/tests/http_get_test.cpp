// The HTTP layer against real servers on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "common/http_client.h"
#include "test_server.h"

namespace {

using online_test::Reply;
using online_test::TestServer;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

class HttpGetTest : public ::testing::Test {
 protected:
  // Connections are kept between calls and the servers are local to each test, so they are closed
  // here to keep a later test from starting with one to a server that is gone.
  void TearDown() override { common::http_close_connections(); }

  common::HttpGetRequest request_to(const TestServer& server, const std::string& path) {
    common::HttpGetRequest request;
    request.url = server.origin() + path;
    request.timeout = 5s;
    return request;
  }
};

TEST_F(HttpGetTest, SendsQueryPairsInOrderAndHeadersAndReturnsAnyStatus) {
  TestServer server;
  server.on("/ok", Reply{200, "hello"});
  server.on("/broken", Reply{503, "<html>down</html>"});

  common::HttpGetRequest request = request_to(server, "/ok");
  // The repeated "z" and the unsorted order would be lost if the pairs went through a map. Spaces
  // are sent as %20, not as "+".
  request.query = {{"z", "last first"}, {"a", "x&y=z"}, {"z", "ü"}};
  request.headers = {{"Content-Type", "application/json+protobuf"}};
  const common::HttpResponse ok = common::http_get(request);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello");

  // An error status is a normal result with its body. HttpError is kept for exchanges that give no
  // usable response, so callers must check the status themselves.
  const common::HttpResponse broken = common::http_get(request_to(server, "/broken"));
  EXPECT_EQ(broken.status, 503);
  EXPECT_EQ(broken.body, "<html>down</html>");

  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].raw_query, "z=last%20first&a=x%26y%3Dz&z=%C3%BC");
  EXPECT_EQ(seen[0].query, (online_test::Pairs{{"z", "last first"}, {"a", "x&y=z"}, {"z", "ü"}}));
  EXPECT_EQ(seen[0].content_type, "application/json+protobuf");
  EXPECT_EQ(seen[1].raw_query, "");
}

TEST_F(HttpGetTest, ReusesTheThreadsConnection) {
  TestServer server;
  server.on("/ok", Reply{200, "[]"});
  for (int i = 0; i < 5; ++i) common::http_get(request_to(server, "/ok"));
  std::set<int> client_ports;
  // The server sees the client's port, which stays the same as long as one TCP connection is used.
  // A new connection for each call would show up as several ports.
  for (const auto& request : server.requests()) client_ports.insert(request.remote_port);
  EXPECT_EQ(client_ports.size(), 1u);
}

TEST_F(HttpGetTest, SlowServerHitsTheTimeOut) {
  TestServer server;
  server.on("/slow", Reply{200, "late", 10s});
  common::HttpGetRequest request = request_to(server, "/slow");
  request.timeout = 200ms;
  EXPECT_THROW(common::http_get(request), common::HttpError);
}

TEST_F(HttpGetTest, ReplyLargerThanTheBoundFails) {
  TestServer server;
  server.on("/big", Reply{200, std::string(64 * 1024, 'x')});
  server.on("/fits", Reply{200, std::string(1024, 'x')});
  common::HttpGetRequest request = request_to(server, "/big");
  // The bound is inclusive: 64 KiB fails, while the 1024-byte reply requested below with the same
  // bound is returned whole. That second call also shows that the thread can go on after a failed
  // one.
  request.max_body_bytes = 1024;
  EXPECT_THROW(common::http_get(request), common::HttpError);
  request.url = server.origin() + "/fits";
  EXPECT_EQ(common::http_get(request).body.size(), 1024u);
}

TEST_F(HttpGetTest, ChunkedReplyLargerThanTheBoundFails) {
  httplib::Server server;
  server.set_tcp_nodelay(true);
  server.Get("/stream", [](const httplib::Request&, httplib::Response& response) {
    // A chunked reply announces no length, so the bound has to be applied while the body is read.
    // The 16 chunks of 8 KiB make 128 KiB; a bound of 20 KiB is passed within the third chunk, and
    // one of exactly 128 KiB lets everything through.
    response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      const std::string chunk(8 * 1024, 'y');
      for (int i = 0; i < 16; ++i) {
        // Writing fails once the client has given up on the reply, and returning false ends the
        // stream.
        if (!sink.write(chunk.data(), chunk.size())) return false;
      }
      sink.done();
      return true;
    });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  online_test::wait_until_running(server);

  common::HttpGetRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/stream";
  request.timeout = 5s;
  request.max_body_bytes = 20 * 1024;
  EXPECT_THROW(common::http_get(request), common::HttpError);
  request.max_body_bytes = 128 * 1024;
  EXPECT_EQ(common::http_get(request).body.size(), 128u * 1024);

  // The client lets go of its kept connection first. Stopping the server then makes
  // listen_after_bind return, which the join waits for.
  common::http_close_connections();
  server.stop();
  thread.join();
}

TEST_F(HttpGetTest, ErrorMessagesNeverCarryQueryValues) {
  TestServer server;
  server.on("/slow", Reply{200, "late", 10s});
  const std::string key = "AbCdEfGhIjKlMnOpQrStUvWxYz_0123456789ab";
  // The two origins fail in different ways, one by time-out after connecting and one by not
  // connecting, so both kinds of message are checked. The path must stay in the message so that
  // the failing call can be recognised.
  for (const std::string& origin : {server.origin(), online_test::closed_origin()}) {
    common::HttpGetRequest request;
    request.url = origin + "/slow";
    request.query = {{"key", key}, {"query.text", "private words"}};
    request.timeout = 200ms;
    try {
      common::http_get(request);
      ADD_FAILURE() << "no error from " << origin;
    } catch (const common::HttpError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find(key), std::string::npos) << message;
      EXPECT_EQ(message.find("private"), std::string::npos) << message;
      EXPECT_NE(message.find("/slow"), std::string::npos) << message;
    }
  }
}

// A request whose stop flag turns true ends at once, whether it waits for the reply or for the
// TLS handshake; one whose flag was set before it began sends nothing.
TEST_F(HttpGetTest, StopFlagEndsAWaitingRequest) {
  TestServer server;
  server.on("/held", Reply{200, "late", 60s});
  const online_test::SilentPort silent;
  // Each case pairs a URL with a test for whether the request has arrived, so the flag is raised
  // during the wait and not before it.
  const struct {
    std::string url;
    std::function<bool()> waiting;  // the request has reached the server
  } cases[] = {
      {server.origin() + "/held", [&server] { return server.count("/held") == 1; }},
      {silent.https_origin() + "/held", [&silent] { return silent.has_connection(); }},
  };
  for (const auto& c : cases) {
    std::atomic<bool> stop{false};
    common::HttpGetRequest request;
    request.url = c.url;
    request.timeout = 60s;
    request.stop = &stop;
    std::thread stopper([&stop, &c] {
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (!c.waiting() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
      }
      // The flag is also raised when the deadline passes, so the request ends in any case. The
      // later check of waiting() then reports that it never arrived.
      stop = true;
    });
    try {
      common::http_get(request);
      ADD_FAILURE() << "no error from " << c.url;
    } catch (const common::HttpError& error) {
      // The wording tells a stopped request from one that timed out, as both throw HttpError.
      EXPECT_THAT(error.what(), HasSubstr("stopped")) << c.url;
    }
    // The stopper holds references to the flag and the case, so it must end before they go out of
    // scope.
    stopper.join();
    EXPECT_TRUE(c.waiting()) << c.url;
  }

  std::atomic<bool> stopped{true};
  common::HttpGetRequest request = request_to(server, "/held");
  request.stop = &stopped;
  EXPECT_THROW(common::http_get(request), common::HttpError);
  // The one request counted is from the first case above; the request with the flag already set
  // added none.
  EXPECT_EQ(server.count("/held"), 1u);
}

class HttpsGetTest : public HttpGetTest {
 protected:
  online_test::Certificate cert_;
};

TEST_F(HttpsGetTest, VerifiesThePeerAgainstTheGivenAuthorities) {
  TestServer server(cert_);
  server.on("/ok", Reply{200, "secure"});
  common::HttpGetRequest request = request_to(server, "/ok");
  request.ca_file = cert_.cert_file();
  EXPECT_EQ(common::http_get(request).body, "secure");

  // Not in the system's store: refused.
  request.ca_file.clear();
  // This thread has just reached the same server successfully, so the refusal also means that a
  // connection verified under other authorities is not reused.
  EXPECT_THROW(common::http_get(request), common::HttpError);
}

TEST_F(HttpsGetTest, RefusesACertificateForAnotherHost) {
  online_test::Certificate other("DNS:other.example");
  TestServer server(other);
  server.on("/ok", Reply{200, "secure"});
  common::HttpGetRequest request = request_to(server, "/ok");
  // Trusting the certificate itself leaves the host name as the only reason for a refusal.
  request.ca_file = other.cert_file();
  EXPECT_THROW(common::http_get(request), common::HttpError);
}

}  // namespace
