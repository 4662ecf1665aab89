// translate runs on worker threads as well as on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "loaded_language.h"
#include "translation/duration.h"
#include "translation/translate.h"
#include "translation_test_support.h"

namespace {

using translation::translate;
using translation_test::KEY;
using translation_test::TranslationTest;

constexpr int THREADS = 8;

std::string language_text() {
  std::string data = "$1 killed $2=$2 eliminado por $1\nago.=hace\n";
  for (int i = 0; i < 200; ++i) {
    data += "word " + std::to_string(i) + "=palabra " + std::to_string(i) + "\n";
  }
  return data;
}

TEST_F(TranslationTest, ConcurrentFirstTranslationsLoadTheFileOnce) {
  set_language_file(language_text());
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) {
        const int n = (i * 7 + t) % 200;
        if (translate("word " + std::to_string(n)) != "palabra " + std::to_string(n)) ++wrong;
        if (translate("A" + std::to_string(t) + " killed B") !=
            "B eliminado por A" + std::to_string(t)) {
          ++wrong;
        }
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  int decrypts = 0;
  int encrypts = 0;
  for (const std::string& operation : files_->operations()) {
    decrypts += operation == "file_decrypt";
    encrypts += operation == "file_encrypt";
  }
  EXPECT_EQ(decrypts, 1);
  EXPECT_EQ(encrypts, 1);
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered(language_text(), KEY));
}

TEST_F(TranslationTest, TranslatingWhileTheLanguageIsReloadedStaysConsistent) {
  set_plain_language_file(language_text());
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> translating{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      int i = 0;
      while (!stop) {
        if (i == 1) ++translating;
        const int n = (i++ * 13 + t) % 200;
        const std::string result = translate("word " + std::to_string(n));
        if (result != "palabra " + std::to_string(n)) ++wrong;
        const std::string age = translation::translate_duration_suffix("word " + std::to_string(n) +
                                                                       ", and word 1 ago.");
        if (age != "palabra " + std::to_string(n) + ", \xD9\x88palabra 1 hace") ++wrong;
      }
    });
  }
  // Every worker has translated once, so the file has been loaded and the reloads below race
  // with translations in flight, however slowly the workers start on a loaded machine.
  const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (translating < THREADS && std::chrono::steady_clock::now() < budget) {
    std::this_thread::yield();
  }
  EXPECT_EQ(translating, THREADS) << "the workers did not start within 60 s";
  // The main thread empties the language state, as a change of language does, and reads it.
  for (int round = 0; round < 200; ++round) {
    core::globals().lngdata.clear();
    core::globals().transcache.clear();
    (void)translation::_language_rules();
    (void)core::globals().transcache.size();
    std::this_thread::yield();
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  // However many loads ran, the file was enciphered exactly once.
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered(language_text(), KEY));
}

}  // namespace
