#include "common/locked_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "thread_waits.h"

namespace {

using common::lock_testing::wait_until;

// A worker thread replaces the text while others read it: every read is one whole value.
TEST(LockedText, ReadersGetWholeValuesWhileAnotherThreadSetsIt) {
  // Longer than a string keeps inline, so that a reader racing a writer would copy freed or
  // half-written memory.
  const std::vector<std::string> values = {std::string(100, 'a'), std::string(200, 'b'), ""};
  constexpr int READERS = 3;
  constexpr long ENOUGH_READS = 20000;
  common::LockedText text;
  EXPECT_EQ(text.get(), "");

  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::atomic<int> unknown{0};
  std::thread writer([&] {
    for (std::size_t i = 0; !stop.load(); ++i) text.set(values[i % values.size()]);
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < READERS; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string copy = text.get();
        if (copy != values[0] && copy != values[1] && copy != values[2]) ++unknown;
        ++reads;
      }
    });
  }
  EXPECT_TRUE(wait_until([&] { return reads.load() >= ENOUGH_READS; }));
  stop = true;
  writer.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(unknown, 0);
}

}  // namespace
