/*
 * Checks the timer against a clock that is moved by hand, so the ages expected there are exact.
 * The fixture installs that clock before each of its tests and removes it afterwards; the last
 * test measures a real sleep instead.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/testing/manual_clock.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { core::install_clock(clock_); }
  void TearDown() override { core::install_clock(nullptr); }

  std::shared_ptr<core::testing::ManualClock> clock_ =
      std::make_shared<core::testing::ManualClock>();
};

TEST_F(TimerTest, CountsRestartsAndIsForced) {
  core::timer t;
  EXPECT_EQ(t.elapsed(), 0);
  clock_->advance(250);
  EXPECT_EQ(t.elapsed(), 250);
  t.restart();
  EXPECT_EQ(t.elapsed(), 0);
  clock_->advance(40);
  t.force(180);
  EXPECT_EQ(t.elapsed(), 180);
  clock_->advance(1);
  EXPECT_EQ(t.elapsed(), 181);

  core::timer copy = t;
  t.restart();
  EXPECT_EQ(copy.elapsed(), 181);
}

TEST_F(TimerTest, ASavedTimerGoesOnFromItsAgeIncludingTheTimeAway) {
  core::timer age;
  clock_->advance(5'000);
  const core::timer::saved state = age.save();
  EXPECT_EQ(state.elapsed_ms, 5'000);

  // The game is closed for a minute; the monotonic clock of the next process starts elsewhere.
  clock_->advance_wall_clock(60'000);
  // The age is the 5,000 ms saved plus the 60,000 ms of wall-clock time since the save.
  core::timer restored = core::timer::restore(state);
  EXPECT_EQ(restored.elapsed(), 65'000);
  clock_->advance(10);
  EXPECT_EQ(restored.elapsed(), 65'010);
}

TEST_F(TimerTest, AWallClockSetBackDoesNotMakeARestoredAgeShrink) {
  // The save is stamped an hour ahead of the clock, so the time away comes out negative and has to
  // count as zero.
  const core::timer::saved state{7'000, clock_->unix_ms() + 3'600'000};
  EXPECT_EQ(core::timer::restore(state).elapsed(), 7'000);
}

TEST(SystemClock, TimersRunWithoutAnInstalledClock) {
  core::install_clock(nullptr);
  core::timer t;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The sleep may overrun, so only a lower bound holds.
  EXPECT_GE(t.elapsed(), 20);
  EXPECT_GT(core::unix_ms(), 1'600'000'000'000);
}

}  // namespace
