/*
 * Logs two spikes from inside a scratch folder and checks the raw bytes of the log, so that any
 * translation of the line end shows up. The log path is used relative to the working directory,
 * which the fixture moves and later restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/spike_log.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using common::platform_testing::read_bytes;

class SpikeLogLineEnd : public common::platform_testing::ScratchFolderTest {
 protected:
  // The old directory is saved before the move; path("") is the scratch folder itself.
  SpikeLogLineEnd() : previous_(fs::current_path()) { fs::current_path(path("")); }
  // Runs before the base destructor deletes the folder, so the process has left it by then.
  ~SpikeLogLineEnd() override { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// The line end goes out byte for byte: a file written in text mode on Windows would turn
// "\r\n" into "\r\r\n".
TEST_F(SpikeLogLineEnd, EachLineEndsWithThePlatformsLineEndExactly) {
  fs::create_directory("_internal");
  common::log_spike("first", 150.0);
  common::log_spike("second", 100.0);
  const std::string bytes = read_bytes(std::string(common::SPIKE_LOG_PATH));
  const std::string end(common::TEXT_LINE_END);
  EXPECT_NE(bytes.find(" first 150.0ms" + end), std::string::npos) << bytes;
  const std::string last = " second 100.0ms" + end;
  ASSERT_GE(bytes.size(), last.size());
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last) << bytes;
  // Two lines give two carriage returns with "\r\n" and none otherwise; a doubled one would raise
  // the count.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), end == "\r\n" ? 2 : 0) << bytes;
}

}  // namespace
