/*
 * Checks how a spike's duration and log line are formatted, then what reaches the log on disk. The
 * file tests run inside a temporary working directory, because the log path is used relative to
 * it, and each creates "_internal" itself when it wants the log to be written.
 */
#include "common/spike_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;

// Rounding works on the stored binary value. 2.675 and 100.005 are held slightly below the tie and
// go down to 2.67 and 100.0, while 0.125 is held exactly and its tie goes to the even digit, 0.12.
// A whole number keeps one decimal place.
TEST(SpikeLog, MillisecondsAreRoundedToTwoPlacesAndWrittenShortest) {
  const struct {
    double ms;
    const char* text;
  } cases[] = {
      {150.0, "150.0"},        {123.456, "123.46"},
      {100.0, "100.0"},        {100.1, "100.1"},
      {100.005, "100.0"},      {0.125, "0.12"},
      {2.675, "2.67"},         {1e20, "100000000000000000000.0"},
      {12345.678, "12345.68"},
  };
  for (const auto& c : cases) EXPECT_EQ(common::spike_milliseconds_text(c.ms), c.text) << c.ms;
}

TEST(SpikeLog, ShortestDecimalNeverUsesExponentForm) {
  EXPECT_EQ(common::shortest_decimal(1734000000.0), "1734000000.0");
  EXPECT_EQ(common::shortest_decimal(1734000000.125), "1734000000.125");
  EXPECT_EQ(common::shortest_decimal(0.0001), "0.0001");
  EXPECT_EQ(common::shortest_decimal(1e16), "10000000000000000.0");
  EXPECT_EQ(common::shortest_decimal(-2.5), "-2.5");
}

TEST(SpikeLog, LineHoldsLocalTimeNameAndMilliseconds) {
  // Only the shape of the time is matched, since local time for second 0 depends on the machine's
  // time zone.
  EXPECT_THAT(common::format_spike_line(0, "add_buffer_item.chat", 150.0),
              MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                           "add_buffer_item\\.chat 150\\.0ms\n"));
}

class SpikeLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; the removal below
    // clears what an earlier process with the same id left.
    folder_ = fs::temp_directory_path() / ("spike_log_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, as some platforms refuse to remove a current
    // directory.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  static std::vector<std::string> lines() {
    std::ifstream in{std::string(common::SPIKE_LOG_PATH)};
    std::vector<std::string> out;
    // getline drops the newline, so the patterns for these lines end at "ms".
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  fs::path folder_;
  fs::path previous_;
};

TEST_F(SpikeLogFile, WritesOnlyAtOrAboveTheThreshold) {
  fs::create_directory("_internal");
  common::log_spike("fast", 99.99);
  // Exactly 100.0 is already logged; 99.99 is not.
  common::log_spike("slow", 100.0);
  common::log_spike("slower", 250.5);
  const auto written = lines();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_THAT(written[0], MatchesRegex(".* slow 100\\.0ms"));
  EXPECT_THAT(written[1], MatchesRegex(".* slower 250\\.5ms"));
}

TEST_F(SpikeLogFile, MissingFolderIsIgnored) {
  common::log_spike("slow", 500.0);
  EXPECT_FALSE(fs::exists(std::string(common::SPIKE_LOG_PATH)));
}

TEST_F(SpikeLogFile, LinesFromSeveralThreadsStayWhole) {
  fs::create_directory("_internal");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) common::log_spike("thread" + std::to_string(t), 123.0);
    });
  }
  for (auto& thread : threads) thread.join();
  const auto written = lines();
  // 4 threads of 200 calls each give 800 lines; a lost or split line changes the count or fails
  // the pattern below.
  ASSERT_EQ(written.size(), 800u);
  for (const auto& line : written) EXPECT_THAT(line, MatchesRegex(".* thread[0-3] 123\\.0ms"));
}

}  // namespace
