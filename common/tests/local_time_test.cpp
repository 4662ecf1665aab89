/*
 * Checks that local_time gives the right calendar fields, gives none for a moment beyond the
 * calendar, and keeps the results of concurrent callers apart.
 */
#include "common/local_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace {

TEST(LocalTime, ConvertsBackToTheSameMoment) {
  for (const std::time_t when : {std::time_t{0}, std::time_t{86400 * 365}, std::time_t{1734000000},
                                 std::time_t{1800000000}}) {
    const std::optional<std::tm> local = common::local_time(when);
    ASSERT_TRUE(local.has_value()) << when;
    // mktime may rewrite the fields it is given, so it gets a copy. It reads them as local time,
    // which makes the round trip hold in whatever time zone the test runs.
    std::tm copy = *local;
    EXPECT_EQ(std::mktime(&copy), when) << when;
  }
}

TEST(LocalTime, AMomentOutOfTheCalendarsRangeIsNone) {
  // A year past what any calendar conversion holds.
  EXPECT_EQ(common::local_time(std::numeric_limits<std::time_t>::max()), std::nullopt);
}

TEST(LocalTime, ManyThreadsConvertAtOnce) {
  // Each thread gets its own result; the C library's shared one would be overwritten.
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // The threads' moments lie 40 days apart, so a result taken from another thread shows in the
      // day of the year.
      const std::time_t when = 1734000000 + t * 86400 * 40;
      const std::optional<std::tm> expected = common::local_time(when);
      for (int i = 0; i < 2000; ++i) {
        const std::optional<std::tm> got = common::local_time(when);
        if (!got || got->tm_yday != expected->tm_yday || got->tm_mon != expected->tm_mon) {
          ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
