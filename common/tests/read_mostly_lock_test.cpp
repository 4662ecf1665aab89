#include "common/read_mostly_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "thread_waits.h"

namespace {

using common::ReadMostlyLock;
using common::lock_testing::SHORT_LOOK;
using common::lock_testing::wait_until;

// Two counters that writers move together: a reader that sees them differ read while a writer
// was in. Plain fields, so that the thread sanitizer also reports a reader and a writer that
// overlap.
TEST(ReadMostlyLock, ReadersNeverSeeAWriteHalfDone) {
  constexpr int READERS = 6;
  constexpr int WRITERS = 2;
  constexpr int WRITES_EACH = 20000;
  ReadMostlyLock lock;
  long first = 0;
  long second = 0;
  std::atomic<bool> writers_done{false};
  std::atomic<int> mismatches{0};
  std::atomic<long> reads{0};

  std::vector<std::thread> readers;
  for (int r = 0; r < READERS; ++r) {
    readers.emplace_back([&] {
      while (!writers_done.load() || reads.load() < WRITES_EACH) {
        ReadMostlyLock::SharedGuard guard(lock);
        if (first != second) ++mismatches;
        ++reads;
      }
    });
  }
  std::vector<std::thread> writers;
  for (int w = 0; w < WRITERS; ++w) {
    writers.emplace_back([&] {
      for (int i = 0; i < WRITES_EACH; ++i) {
        std::lock_guard guard(lock);
        ++first;
        std::this_thread::yield();
        ++second;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  writers_done = true;
  for (std::thread& reader : readers) reader.join();

  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(first, static_cast<long>(WRITERS) * WRITES_EACH);
  EXPECT_EQ(second, first);
}

// More readers than the lock has slots, so some share one: all are inside together, a writer
// stays out while any of them is, and gets in once the last has left.
TEST(ReadMostlyLock, ReadersShareItAndAWriterWaitsForTheLastOne) {
  constexpr std::size_t READERS = 3 * ReadMostlyLock::SLOTS;
  ReadMostlyLock lock;
  std::atomic<std::size_t> inside{0};
  std::atomic<bool> leave{false};
  std::vector<std::thread> readers;
  for (std::size_t r = 0; r < READERS; ++r) {
    readers.emplace_back([&] {
      ReadMostlyLock::SharedGuard guard(lock);
      ++inside;
      // A lock that let one reader in at a time would keep the others out for good.
      wait_until([&] { return leave.load(); });
      --inside;
    });
  }
  EXPECT_TRUE(wait_until([&] { return inside.load() == READERS; }));

  std::atomic<bool> writer_in{false};
  std::size_t readers_inside_with_writer = 0;
  std::thread writer([&] {
    std::lock_guard guard(lock);
    readers_inside_with_writer = inside.load();
    writer_in = true;
  });
  std::this_thread::sleep_for(SHORT_LOOK);
  EXPECT_FALSE(writer_in.load());

  leave = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_TRUE(wait_until([&] { return writer_in.load(); }));
  writer.join();
  EXPECT_EQ(readers_inside_with_writer, 0u);
}

// A writer that waits keeps readers who come after it out, so readers cannot starve it; they
// get in once it has left.
TEST(ReadMostlyLock, AWaitingWriterKeepsNewReadersOut) {
  ReadMostlyLock lock;
  const std::size_t first_reader_slot = lock.lock_shared();

  std::atomic<bool> writer_in{false};
  std::atomic<bool> writer_done{false};
  std::thread writer([&] {
    std::lock_guard guard(lock);
    writer_in = true;
    wait_until([&] { return writer_done.load(); });
  });
  // The late reader must come after the writer has asked, however slowly the writer starts.
  EXPECT_TRUE(wait_until([&] { return lock.writer_present(); }));
  std::this_thread::sleep_for(SHORT_LOOK);
  EXPECT_FALSE(writer_in.load());

  std::atomic<bool> late_reader_in{false};
  std::thread late_reader([&] {
    ReadMostlyLock::SharedGuard guard(lock);
    late_reader_in = true;
  });
  std::this_thread::sleep_for(SHORT_LOOK);
  EXPECT_FALSE(late_reader_in.load());

  lock.unlock_shared(first_reader_slot);
  EXPECT_TRUE(wait_until([&] { return writer_in.load(); }));
  std::this_thread::sleep_for(SHORT_LOOK);
  EXPECT_FALSE(late_reader_in.load());
  writer_done = true;
  writer.join();
  late_reader.join();
  EXPECT_TRUE(late_reader_in.load());
}

}  // namespace
