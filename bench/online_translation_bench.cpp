// google_translate with a warm language list against an instant server on 127.0.0.1: every
// call must cost exactly one request, over the connection that the thread keeps open.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "common/http_client.h"
#include "translation/online.h"

namespace {

// A local HTTP server on its own thread that answers with fixed text, counts requests by kind and
// remembers which client ports they came from. Handlers run on the server's threads while the
// benchmark reads the figures, hence the atomic counters and the mutex around the port set.
class InstantEndpoint {
 public:
  InstantEndpoint() {
    // The server closes a connection once it has served this many requests, so a low limit would
    // force reconnects into the measurement.
    server_.set_keep_alive_max_count(100000000);
    // Without this, small packets may be held back to be merged, and that delay would swamp the
    // cost of a call.
    server_.set_tcp_nodelay(true);
    server_.Get("/v1/supportedLanguages", [this](const httplib::Request& request,
                                                 httplib::Response& response) {
      ++languages_requests_;
      note_port(request.remote_port);
      response.set_content(R"([[["en","English"],["ar","Arabic"]]])", "application/json");
    });
    server_.Get("/v1/translate",
                [this](const httplib::Request& request, httplib::Response& response) {
                  ++translate_requests_;
                  note_port(request.remote_port);
                  response.set_content(R"(["مرحبا","en"])", "application/json");
                });
    // Binding happens before the thread starts, so port_ is final when origin() reads it. The
    // system picks a free port, which avoids clashes.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~InstantEndpoint() {
    common::http_close_connections();  // else the server waits out the idle keep-alive
    // stop() makes listen_after_bind() return so the join can finish; destroying a thread that is
    // still joinable would end the process.
    server_.stop();
    thread_.join();
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  long languages_requests() const { return languages_requests_; }
  long translate_requests() const { return translate_requests_; }
  // Counts distinct client ports, since connections open at the same time from one address have
  // different ones. A single kept connection gives 1.
  std::size_t connections() {
    std::lock_guard lock(mutex_);
    return ports_.size();
  }

 private:
  void note_port(int port) {
    std::lock_guard lock(mutex_);
    ports_.insert(port);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<long> languages_requests_{0};
  std::atomic<long> translate_requests_{0};
  std::mutex mutex_;
  std::set<int> ports_;
};

void BM_GoogleTranslateWarmCache(benchmark::State& state) {
  InstantEndpoint endpoint;
  translation::OnlineTranslationSettings settings;
  settings.translate_host = endpoint.origin();
  settings.translate_api_key = "BenchKey_0123456789abcdefghijklmnopqrst";
  settings.fallback_base_url = "http://127.0.0.1:1";  // never reached while the endpoint answers
  translation::set_online_translation_settings(settings);
  translation::_create_fallback_client();

  // This call takes the first-use costs before timing starts, and its result proves that the
  // answer came from the endpoint.
  if (translation::google_translate("english", "arabic", "warm up") != "مرحبا") {
    state.SkipWithError("the endpoint did not translate");
    return;
  }
  // Both counts are read after the warm-up, so the differences below cover the timed calls alone.
  const long translate_before = endpoint.translate_requests();
  const long languages_before = endpoint.languages_requests();

  for (auto _ : state) {
    benchmark::DoNotOptimize(
        translation::google_translate("english", "arabic", "Hello, how are you?"));
  }

  const auto calls = static_cast<double>(state.iterations());
  state.counters["requests_per_call"] =
      static_cast<double>(endpoint.translate_requests() - translate_before +
                          endpoint.languages_requests() - languages_before) /
      calls;
  // This is the total, warm-up included, unlike the ratio above.
  state.counters["language_list_fetches"] = static_cast<double>(endpoint.languages_requests());
  state.counters["connections"] = static_cast<double>(endpoint.connections());
  // The ratio alone could mislead: 999 translate requests and one list fetch in 1,000 calls also
  // give 1.0, but fail here.
  if (endpoint.translate_requests() - translate_before != state.iterations() ||
      endpoint.languages_requests() != languages_before) {
    state.SkipWithError("a warm call sent other than exactly one translate request");
  }
  // Drops the settings that point at this endpoint's port, which closes when the function returns.
  translation::set_online_translation_settings({});
}
BENCHMARK(BM_GoogleTranslateWarmCache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
