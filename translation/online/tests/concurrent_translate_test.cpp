// Several threads translate at once, each with its own language pair, while caches are filled
// and dropped under them; every result must belong to its own caller's pair.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "online_translation_fixture.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;

struct Pair {
  const char* source;
  const char* target;
  const char* source_code;
  const char* target_code;
};

constexpr Pair PAIRS[] = {
    {"english", "arabic", "en", "ar"},  {"arabic", "english", "ar", "en"},
    {"french", "german", "fr", "de"},   {"german", "spanish", "de", "es"},
    {"japanese", "french", "ja", "fr"}, {"spanish", "japanese", "es", "ja"},
    {"english", "french", "en", "fr"},  {"german", "english", "de", "en"},
};
constexpr int CALLS_PER_THREAD = 6;

// A few milliseconds of delay, varying by request, so the threads' exchanges interleave.
Reply jittered(Reply reply, const SeenRequest& request) {
  reply.delay = std::chrono::milliseconds(std::hash<std::string>{}(request.raw_query) % 4);
  return reply;
}

class ConcurrentTranslateTest : public OnlineTranslationTest {
 protected:
  // Runs every pair on its own thread; `expected` gives the result a pair's call must return.
  template <typename Expected>
  void run_all(Expected expected) {
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (const Pair& pair : PAIRS) {
      threads.emplace_back([&, pair] {
        for (int i = 0; i < CALLS_PER_THREAD; ++i) {
          const std::string text =
              std::string("text ") + pair.source + " to " + pair.target + " " + std::to_string(i);
          const auto result = translation::google_translate(pair.source, pair.target, text);
          if (result != expected(pair, text)) {
            ++mismatches;
            ADD_FAILURE() << pair.source << " -> " << pair.target << " gave "
                          << result.value_or("<nothing>");
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
  }
};

TEST_F(ConcurrentTranslateTest, EachCallerGetsItsOwnPairFromTheEndpoint) {
  endpoint_.on(LANGUAGES, [](const SeenRequest& request) {
    return jittered(Reply{200, languages_body(default_languages())}, request);
  });
  // The first translate query of every other text fails, so the language list is dropped and
  // fetched again while other threads read it.
  std::mutex mutex;
  std::set<std::string> failed_once;
  endpoint_.on(TRANSLATE, [&](const SeenRequest& request) {
    const std::string text = value_of(request, "query.text");
    const bool even = (text.back() - '0') % 2 == 0;
    {
      std::lock_guard lock(mutex);
      if (even && failed_once.insert(text).second) return Reply{500, "busy"};
    }
    return jittered(echo_translation(request), request);
  });
  fallback_.on(FALLBACK, [](const SeenRequest& request) {
    return jittered(echo_mymemory(request), request);
  });
  run_all([](const Pair& pair, const std::string& text) -> std::optional<std::string> {
    return std::string(pair.source_code) + ">" + pair.target_code + ":" + text;
  });
}

TEST_F(ConcurrentTranslateTest, EachCallerGetsItsOwnPairFromTheSharedFallbackClient) {
  endpoint_down();
  fallback_.on(FALLBACK, [](const SeenRequest& request) {
    return jittered(echo_mymemory(request), request);
  });
  run_all([](const Pair& pair, const std::string& text) -> std::optional<std::string> {
    return std::string("mm ") + pair.source_code + "|" + pair.target_code + ":" + text;
  });
  EXPECT_EQ(fallback_.requests().size(), std::size(PAIRS) * CALLS_PER_THREAD);
}

}  // namespace
