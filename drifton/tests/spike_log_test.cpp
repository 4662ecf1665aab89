#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/testing/temp_folder.h"
#include "drifton/msound.h"
#include "drifton_test_support.h"
#include "spans.h"

namespace drifton_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the test in a folder of its own with an _internal folder, as the game folder has.
class SpikeLogTest : public DriftonTest {
 protected:
  SpikeLogTest() {
    fs::create_directories(folder_ / "_internal");
    fs::current_path(folder_);
  }
  ~SpikeLogTest() override { fs::current_path(previous_); }

  // The entries of the log without their time stamps; fails on a malformed time stamp.
  std::vector<std::string> entries() const {
    std::vector<std::string> found;
    std::ifstream log(folder_ / "_internal" / "client_performance_spikes.log");
    std::string line;
    while (std::getline(log, line)) {
      // "YYYY-MM-DD HH:MM:SS "
      bool stamped = line.size() > 20 && line[4] == '-' && line[7] == '-' && line[10] == ' ' &&
                     line[13] == ':' && line[16] == ':' && line[19] == ' ';
      for (int digit : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
        stamped = stamped && std::isdigit(static_cast<unsigned char>(line[digit]));
      }
      EXPECT_TRUE(stamped) << line;
      found.push_back(line.substr(20));
    }
    return found;
  }
  bool log_exists() const {
    return fs::exists(folder_ / "_internal" / "client_performance_spikes.log");
  }
  // The named pool call takes this long.
  void make_slow(const std::string& operation, double ms) {
    core.pool().on_call([this, operation, ms](std::string_view called) {
      if (called == operation) clock.advance(ms);
    });
  }

  fs::path previous_ = fs::current_path();
  common::testing::TempFolder temp_{"drifton_spikes"};
  fs::path folder_ = temp_.path();
};

TEST_F(SpikeLogTest, TheThresholdAndTheMillisecondText) {
  drifton::_log_msound_spike("a", 150.0);
  drifton::_log_msound_spike("b", 123.456);
  drifton::_log_msound_spike("c", 99.99);
  drifton::_log_msound_spike("d", 100.0);
  EXPECT_THAT(entries(), ElementsAre("a 150.0ms", "b 123.46ms", "d 100.0ms"));
}

TEST_F(SpikeLogTest, ASlowPositionUpdateIsLoggedWithItsCallAndItsUpdate) {
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  make_slow("update_sound_3d", 150);
  drifton::updatemsound("1", 2, 2, 2, 1);
  EXPECT_THAT(entries(),
              ElementsAre("msound.updateme.update_sound_3d.boat.ogg 150.0ms",
                          "msound.updateme.boat.ogg 150.0ms", "updatemsound.dispatch 150.0ms"));
}

TEST_F(SpikeLogTest, AFailingSlowUpdateIsStillLogged) {
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  make_slow("update_sound_3d", 123.456);
  core.pool().fail_next("update_sound_3d");
  EXPECT_THROW(drifton::updatemsound("1", 2, 2, 2, 1), std::runtime_error);
  // Neither the failed call's own entry nor the dispatch: only the whole update.
  EXPECT_THAT(entries(), ElementsAre("msound.updateme.boat.ogg 123.46ms"));
}

TEST_F(SpikeLogTest, SlowStartsStopsAndDestroysAreLoggedByName) {
  make_slow("play_extended_3d", 100);
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "cave", 1);
  drifton::createmsound("2", "bell.ogg", 1, 1, 1, "harbour", 1);
  core::globals().mapname = "cave";
  drifton::msoundloop();  // starts boat, stops bell
  make_slow("destroy_sound", 200);
  drifton::destroymsound("1");
  EXPECT_THAT(entries(),
              ElementsAre("createmsound.bell.ogg 100.0ms",
                          "msound.updateme.play_extended_3d.boat.ogg 100.0ms",
                          "msound.updateme.boat.ogg 100.0ms", "destroymsound.destroy_sound 200.0ms",
                          "destroymsound.total 200.0ms"));
}

// A walk times each record from where the one before it ended: the slow record's span is
// whole, and none of its time is counted to the records before or after it.
TEST_F(SpikeLogTest, AWalkTimesEachRecordOnItsOwn) {
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  drifton::createmsound("2", "bell.ogg", 1, 1, 1, "harbour", 1);
  drifton::createmsound("3", "horn.ogg", 1, 1, 1, "harbour", 1);
  drifton::msoundloop();
  clock.advance(drifton::REFRESH_MS);
  int position_updates = 0;
  core.pool().on_call([&](std::string_view called) {
    if (called == "update_sound_3d" && ++position_updates == 2) clock.advance(120);
  });
  drifton::msoundloop();
  EXPECT_THAT(entries(), ElementsAre("msound.updateme.update_sound_3d.bell.ogg 120.0ms",
                                     "msound.updateme.bell.ogg 120.0ms"));
}

TEST_F(SpikeLogTest, SpansUnderTheThresholdTouchNoFile) {
  make_slow("update_sound_3d", 99.99);
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  drifton::msoundloop();
  EXPECT_FALSE(log_exists());
}

TEST_F(SpikeLogTest, AMissingInternalFolderFailsNothing) {
  fs::remove_all(folder_ / "_internal");
  make_slow("update_sound_3d", 500);
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  EXPECT_NO_THROW(drifton::msoundloop());
  EXPECT_NO_THROW(drifton::_log_msound_spike("x", 1000));
  EXPECT_FALSE(fs::exists(folder_ / "_internal"));
}

TEST_F(SpikeLogTest, RepeatedSlowFailedStartsAreThrottledToo) {
  core.pool().answer_no_sound(true);
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "cave", 1);
  core::globals().mapname = "cave";
  make_slow("play_extended_3d", 100);
  for (int frame = 0; frame < 30; ++frame) {
    drifton::msoundloop();
    clock.advance(FRAME_MS);
  }
  // Unthrottled, each of the 30 frames would start and log. Throttled, a start comes at the
  // first frame 140 ms after the last one: 500 ms of frames plus 100 ms per start hold 10.
  const auto logged = entries();
  const auto starts =
      std::count(logged.begin(), logged.end(), "msound.updateme.play_extended_3d.boat.ogg 100.0ms");
  EXPECT_GE(starts, 9);
  EXPECT_LE(starts, 11);
}

}  // namespace
}  // namespace drifton_test
