// The translation cache is read and written from many threads at once.
#include "core/translation_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Readers only ever see a value that some writer stored for that key, while writers add,
// overwrite and empty the cache under them; the bound holds throughout.
TEST(TranslationCache, ReadersSeeWholeValuesWhileWritersChangeTheCache) {
  constexpr int KEYS = 50;
  constexpr std::size_t LIMIT = 30;
  core::TranslationCache cache;
  auto value_of = [](int key, int version) {
    // Longer than a short string, so a torn copy would show.
    return "translation of key " + std::to_string(key) + " version " + std::to_string(version) +
           std::string(40, '.');
  };
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<long> hits{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        const int key = (i * 7 + t) % KEYS;
        const std::optional<std::string> found = cache.find("key " + std::to_string(key));
        if (!found) continue;
        ++hits;
        if (*found != value_of(key, 0) && *found != value_of(key, 1)) ++wrong;
        if (cache.size() > LIMIT + 1) ++wrong;
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        const int key = (i * 11 + t) % KEYS;
        cache.store_bounded("key " + std::to_string(key), value_of(key, i % 2), LIMIT);
        if (i % 997 == 0) cache.clear();
      }
    });
  }
  threads[6].join();
  threads[7].join();
  stop = true;
  for (int t = 0; t < 6; ++t) threads[t].join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(hits, 0);
  EXPECT_LE(cache.size(), LIMIT + 1);
}

}  // namespace
