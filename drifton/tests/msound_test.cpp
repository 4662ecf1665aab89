/*
 * Checks moving sounds by the exact text of the calls that reach the fake pool. The fixture sets
 * the map to harbour, the listener to 1, 2, 3 and the facing to 90, and its clock moves only when
 * a test advances it, so throttle limits can be hit to the millisecond. Tests usually create
 * records, clear the recorded calls, then move the clock or the map and compare what one more
 * update sends. Handles count up from 1 in each test, and a record without a sound shows as -5.
 */
#include "drifton/msound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "drifton_test_support.h"
#include "msound_record.h"

namespace drifton_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The start needs two core calls: the angle for facing 90, which the fake answers with 0.5, then
// the pool call with the listener's place ahead of the sound's.
TEST_F(DriftonTest, ARecordOnTheCurrentMapStartsWithTheWholeStartTable) {
  drifton::createmsound("7", "boat.ogg", 10, 20, 30, "harbour", 1.25);
  EXPECT_THAT(core.calls(),
              ElementsAre("calculate_theta(90) -> 0.5",
                          "p.play_extended_3d(boat.ogg, 1, 2, 3, 10, 20, 30, 0.5, 0, 0, 0, 0, 0, "
                          "0, false, 0, 0, 0, 1.25, false, true) -> 1"));
  ASSERT_EQ(core::globals().msounds.size(), 1u);
  EXPECT_EQ(record(0).loopint, 1);
  EXPECT_EQ(record(0).map, "harbour");
  // Creation does not count as a position update. That is why the loop below sends one although
  // the clock has not moved.
  EXPECT_FALSE(record(0)._last_applied_x.has_value());

  // Its first update sends the position it was made with.
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), ElementsAre(testing::_, "p.update_sound_3d(1, 10, 20, 30)"));
}

// Off its map a record makes no core call at all, not even the angle lookup. The later update
// stores x = 11 before it starts the sound, so both the start and the position update carry 11 and
// not the 10 given at creation.
TEST_F(DriftonTest, ARecordOffTheMapWaitsAndStartsOnceItsMapIsCurrent) {
  drifton::createmsound("7", "boat.ogg", 10, 20, 30, "cave", 2);
  EXPECT_THAT(core.calls(), IsEmpty());
  EXPECT_EQ(record(0).loopint, core::NO_SOUND);

  core::globals().mapname = "cave";
  drifton::updatemsound("7", 11, 20, 30, 2);
  EXPECT_THAT(pool_calls(), ElementsAre("p.play_extended_3d(boat.ogg, 1, 2, 3, 11, 20, 30, 0.5, 0, "
                                        "0, 0, 0, 0, 0, false, 0, 0, 0, 2, false, true) -> 1",
                                        "p.update_sound_3d(1, 11, 20, 30)"));
  EXPECT_EQ(record(0)._last_applied_x, 11);
}

// A sound name with the expected answers of has_start_flag and has_electric_range.
struct NameCase {
  const char* name;
  bool flag;
  bool range;
};

// Runs each name through the bare rules and then through real calls. motorelectric.ogg meets both
// rules, while Electric_fence.ogg meets neither because of its capital letter.
TEST_F(DriftonTest, NameRulesDecideTheStartFlagAndTheRangeUpdates) {
  const NameCase cases[] = {
      {"motor_boat.ogg", true, false},   {"electric_fence.ogg", true, true},
      {"hum_electric.ogg", false, true}, {"Electric_fence.ogg", false, false},
      {"Motor_boat.ogg", false, false},  {"seagull.ogg", false, false},
      {"motorelectric.ogg", true, true}, {"xelectric", false, true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drifton::has_start_flag(c.name), c.flag);
    EXPECT_EQ(drifton::has_electric_range(c.name), c.range);

    // Made on the current map: the constructor's start has no range update.
    drifton::destroy_all_msounds();
    core.clear_calls();
    drifton::createmsound("1", c.name, 0, 0, 0, "harbour", 0);
    const std::vector<std::string> made = pool_calls();
    ASSERT_EQ(made.size(), 1u);
    // The neighbouring zeros pin down the flag's place: the call also ends in false, true, which a
    // search for the bare word would find.
    EXPECT_NE(made[0].find(c.flag ? "0, true, 0" : "0, false, 0"), std::string::npos) << made[0];

    // Stopped and started again by an update: the range update follows the start and the
    // position update.
    const core::PoolSound first = record(0).loopint;
    // The clock stands still through the stop and the restart. Both get through because the record
    // has no completed position update yet, so nothing counts as a repeat.
    core::globals().mapname = "elsewhere";
    drifton::msoundloop();
    core::globals().mapname = "harbour";
    core.clear_calls();
    drifton::msoundloop();
    // The pool numbers its sounds upwards, and earlier cases have used some handles, so the
    // expected one is derived from the first start.
    const core::PoolSound second = first + 1;
    const std::string range =
        "p.update_sound_range_3d(" + std::to_string(second) + ", 0, 0, 0, 0, 0, 10, 0.5)";
    std::vector<std::string> expected = {"start"};
    if (c.range) expected.push_back(range);
    expected.push_back("p.update_sound_3d(" + std::to_string(second) + ", 0, 0, 0)");
    if (c.range) expected.push_back(range);
    std::vector<std::string> actual = pool_calls();
    ASSERT_FALSE(actual.empty());
    // The start's arguments were checked above; only its place ahead of the other calls matters
    // here.
    actual[0] = "start";
    EXPECT_EQ(actual, expected);
  }
}

// One distance in time from the last position update. H in the expected calls stands for the
// record's handle, which the test fills in.
struct ThrottleCase {
  double after_ms;
  // What an unchanged call at that time sends on the same map, and after a map switch.
  std::vector<std::string> same_map;
  std::vector<std::string> map_switched;
};

// Walks across both limits. Up to 79.99 ms nothing is sent, even after a map switch. From 80 ms
// the switch is noticed and stops the sound, while an unchanged map stays silent until exactly 140
// ms, when the position goes out again.
TEST_F(DriftonTest, UnchangedCallsAreThrottledByTheTimeSinceTheLastPositionUpdate) {
  const ThrottleCase cases[] = {
      {50, {}, {}},
      {79.99, {}, {}},
      {80.0, {}, {"p.destroy_sound(H)"}},
      {100, {}, {"p.destroy_sound(H)"}},
      {139.99, {}, {"p.destroy_sound(H)"}},
      {140.0, {"p.update_sound_3d(H, 4, 5, 6)"}, {"p.destroy_sound(H)"}},
      {150, {"p.update_sound_3d(H, 4, 5, 6)"}, {"p.destroy_sound(H)"}},
  };
  for (const ThrottleCase& c : cases) {
    for (bool switched : {false, true}) {
      SCOPED_TRACE(testing::Message() << "+" << c.after_ms << " ms, map switched " << switched);
      drifton::destroy_all_msounds();
      // Set back on each run, since a switched run leaves the map at cave and the new record would
      // not start.
      core::globals().mapname = "harbour";
      drifton::createmsound("1", "boat.ogg", 4, 5, 6, "harbour", 1);
      drifton::msoundloop();  // the completed position update at T
      const std::string handle = std::to_string(record(0).loopint);
      clock.advance(c.after_ms);
      if (switched) core::globals().mapname = "cave";
      core.clear_calls();

      drifton::msoundloop();

      std::vector<std::string> expected;
      for (std::string call : switched ? c.map_switched : c.same_map) {
        call.replace(call.find('H'), 1, handle);
        expected.push_back(call);
      }
      EXPECT_EQ(pool_calls(), expected);
    }
  }
}

// The last loop but one comes 289 ms after the first update but only 139 ms after the refresh, so
// it sends nothing; one more millisecond makes 140 and the position goes out.
TEST_F(DriftonTest, ARefreshStartsTheNextPeriodFromItsOwnTime) {
  drifton::createmsound("1", "boat.ogg", 4, 5, 6, "harbour", 1);
  drifton::msoundloop();
  clock.advance(150);
  drifton::msoundloop();
  core.clear_calls();
  clock.advance(139);
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), IsEmpty());
  clock.advance(1);
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), ElementsAre("p.update_sound_3d(1, 4, 5, 6)"));
}

// Three calls, 1 ms apart. The new z sends a position; the new pitch sends the position again and
// then the pitch; the third repeats the second and sends nothing.
TEST_F(DriftonTest, ChangedValuesAreNeverHeldBack) {
  drifton::createmsound("1", "boat.ogg", 4, 5, 6, "harbour", 1);
  drifton::updatemsound("1", 4, 5, 6, 1);
  core.clear_calls();
  clock.advance(1);
  drifton::updatemsound("1", 4, 5, 7, 1);
  clock.advance(1);
  drifton::updatemsound("1", 4, 5, 7, 1.5);
  clock.advance(1);
  drifton::updatemsound("1", 4, 5, 7, 1.5);
  EXPECT_THAT(pool_calls(),
              ElementsAre("p.update_sound_3d(1, 4, 5, 7)", "p.update_sound_3d(1, 4, 5, 7)",
                          "p.update_sound_start_values(1, 0, 0, 1.5)"));
  EXPECT_EQ(record(0).pitch, 1.5);
}

TEST_F(DriftonTest, AMapSwitchStopsTheSoundAndItsReturnStartsItAgain) {
  drifton::createmsound("1", "boat.ogg", 4, 5, 6, "harbour", 1);
  drifton::msoundloop();
  core::globals().mapname = "cave";
  // The earliest moment at which an unchanged call looks at the map again.
  clock.advance(80);
  core.clear_calls();
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), ElementsAre("p.destroy_sound(1)"));
  EXPECT_EQ(record(0).loopint, core::NO_SOUND);

  core::globals().mapname = "harbour";
  // Now 160 ms after the last position update, as the stop did not count as one. Being past 140
  // ms, the restarted sound gets its position in the same call.
  clock.advance(80);
  core.clear_calls();
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), ElementsAre(testing::StartsWith("p.play_extended_3d(boat.ogg"),
                                        "p.update_sound_3d(2, 4, 5, 6)"));
}

// The update off the map leaves 1.75 in the record. The start then carries it, so no separate
// pitch call follows.
TEST_F(DriftonTest, APitchGivenWhileNotPlayingIsKeptForTheNextStart) {
  drifton::createmsound("1", "boat.ogg", 4, 5, 6, "cave", 1);
  drifton::updatemsound("1", 4, 5, 6, 1.75);
  EXPECT_EQ(record(0).pitch, 1.75);
  core::globals().mapname = "cave";
  core.clear_calls();
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), ElementsAre(testing::HasSubstr(", 1.75, false, true) -> 1"),
                                        "p.update_sound_3d(1, 4, 5, 6)"));
}

// The constructor's failed start sets no hold, so the first loop tries at once. After that 8
// frames are 133.3 ms and 9 are 150 ms, so tries fall on frames 0, 9, 18 and so on to 54: seven,
// and eight with the constructor's.
TEST_F(DriftonTest, AFailedStartIsRetriedOnlyAfterARefreshPeriod) {
  core.pool().answer_no_sound(true);
  drifton::createmsound("1", "electric_hum.ogg", 4, 5, 6, "harbour", 1);
  EXPECT_EQ(record(0).loopint, core::NO_SOUND);
  for (int frame = 0; frame < 60; ++frame) {
    drifton::msoundloop();
    clock.advance(FRAME_MS);
  }
  // One second: the constructor's start, then one every 140 ms at most; never a range update
  // for the sound that did not start.
  const int starts = count_calls("p.play_extended_3d");
  EXPECT_GE(starts, 7);
  EXPECT_LE(starts, 9);
  EXPECT_EQ(count_calls("p.update_sound_range_3d"), 0);

  core.pool().answer_no_sound(false);
  clock.advance(drifton::REFRESH_MS);
  drifton::msoundloop();
  EXPECT_NE(record(0).loopint, core::NO_SOUND);
}

// The hold after a failed start is for a repeat of the same call only: a changed position or
// pitch tries the start again at once.
TEST_F(DriftonTest, AfterAFailedStartOnlyUnchangedValuesWait) {
  // Each case differs from the failed call in at most one value, which shows that every one of the
  // four counts in the comparison.
  const struct {
    const char* name;
    double x, y, z, pitch;
    int starts;  // made by the update 1 ms after the failed start
  } cases[] = {
      {"unchanged", 4, 5, 6, 1, 0},       {"x changed", 9, 5, 6, 1, 1},
      {"y changed", 4, 9, 6, 1, 1},       {"z changed", 4, 5, 9, 1, 1},
      {"pitch changed", 4, 5, 6, 1.5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drifton::destroy_all_msounds();
    core.pool().answer_no_sound(true);
    drifton::createmsound("1", "boat.ogg", 4, 5, 6, "harbour", 1);
    drifton::msoundloop();  // the failed start that holds a repeat back
    core.clear_calls();
    clock.advance(1);
    drifton::updatemsound("1", c.x, c.y, c.z, c.pitch);
    EXPECT_EQ(count_calls("p.play_extended_3d"), c.starts);

    // Once the pool answers, a changed call starts the sound within the same call.
    core.pool().answer_no_sound(false);
    clock.advance(1);
    // Adding 1 to x makes the call differ from the one that failed last, also in the unchanged
    // case, so the hold does not apply after this single millisecond.
    drifton::updatemsound("1", c.x + 1, c.y, c.z, c.pitch);
    EXPECT_NE(record(0).loopint, core::NO_SOUND);
  }
}

// Ids need not be unique. The gull belongs to another map and gets no handle, so boat, wave and
// bell hold 1, 2 and 3, and an update of id 5 reaches the pool for 1 and 3.
TEST_F(DriftonTest, RecordsWithTheSameIdAreUpdatedAndDestroyedTogether) {
  drifton::createmsound("5", "boat.ogg", 1, 1, 1, "harbour", 1);
  drifton::createmsound("5", "gull.ogg", 2, 2, 2, "cave", 1);
  drifton::createmsound("6", "wave.ogg", 3, 3, 3, "harbour", 1);
  drifton::createmsound("5", "bell.ogg", 4, 4, 4, "harbour", 1);
  EXPECT_EQ(core::globals().msounds.size(), 4u);
  core.clear_calls();

  drifton::updatemsound("5", 9, 9, 9, 1);
  EXPECT_THAT(pool_calls(),
              ElementsAre("p.update_sound_3d(1, 9, 9, 9)", "p.update_sound_3d(3, 9, 9, 9)"));
  EXPECT_EQ(record(1).x, 9);  // stored though it does not play

  core.clear_calls();
  drifton::destroymsound("4");
  EXPECT_THAT(pool_calls(), IsEmpty());
  // The silent record is handed to the pool as well, as -5, in list order between the two playing
  // ones.
  drifton::destroymsound("5");
  EXPECT_THAT(pool_calls(),
              ElementsAre("p.destroy_sound(1)", "p.destroy_sound(-5)", "p.destroy_sound(3)"));
  ASSERT_EQ(core::globals().msounds.size(), 1u);
  EXPECT_EQ(record(0).id, "6");
}

TEST_F(DriftonTest, DestroyAllCallsThePoolOncePerRecord) {
  drifton::destroy_all_msounds();
  EXPECT_THAT(core.calls(), IsEmpty());

  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  drifton::createmsound("2", "gull.ogg", 2, 2, 2, "cave", 1);
  // The address is kept to show that the list is emptied in place and not replaced by another.
  const auto* list = &core::globals().msounds;
  core.clear_calls();
  drifton::destroy_all_msounds();
  EXPECT_THAT(pool_calls(), ElementsAre("p.destroy_sound(1)", "p.destroy_sound(-5)"));
  EXPECT_THAT(core::globals().msounds, IsEmpty());
  EXPECT_EQ(&core::globals().msounds, list);
}

// The hook arms the failure when the second destroy arrives. Record 1 is already destroyed and
// leaves the list; 2, whose call failed, and 3, which was never reached, stay for the next
// attempt.
TEST_F(DriftonTest, AFailedDestroyAllLeavesOnlyWhatItDidNotDestroy) {
  for (const char* id : {"1", "2", "3"})
    drifton::createmsound(id, "boat.ogg", 1, 1, 1, "harbour", 1);
  int destroys = 0;
  core.pool().on_call([&](std::string_view operation) {
    if (operation == "destroy_sound" && ++destroys == 2) core.pool().fail_next("destroy_sound");
  });
  EXPECT_THROW(drifton::destroy_all_msounds(), std::runtime_error);
  ASSERT_EQ(core::globals().msounds.size(), 2u);
  EXPECT_EQ(record(0).id, "2");
  // The fake pool fails the test if a handle is destroyed twice.
  drifton::destroy_all_msounds();
  EXPECT_THAT(core.pool().live_sounds(), IsEmpty());
}

// The constructor throws before the record is put into the list, so there is nothing to take back.
TEST_F(DriftonTest, AFailingStartLeavesNoRecord) {
  core.pool().fail_next("play_extended_3d");
  EXPECT_THROW(drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1), std::runtime_error);
  EXPECT_THAT(core::globals().msounds, IsEmpty());
}

// The failed call does not record its values as sent. One millisecond later the same position
// therefore still counts as new and goes out at once; the sound keeps handle 1 and is not started
// again.
TEST_F(DriftonTest, AFailingPositionUpdateIsSentAgainByTheNextCall) {
  drifton::createmsound("1", "boat.ogg", 1, 1, 1, "harbour", 1);
  core.pool().fail_next("update_sound_3d");
  EXPECT_THROW(drifton::msoundloop(), std::runtime_error);
  core.clear_calls();
  clock.advance(1);
  drifton::msoundloop();
  EXPECT_THAT(pool_calls(), ElementsAre("p.update_sound_3d(1, 1, 1, 1)"));
}

// The list is cleared in the middle of the first record's update. The walk's own shared pointer
// keeps that record alive until its update returns, then the live size of 0 ends the walk. The
// updatemsound call finds an empty list and does nothing.
TEST_F(DriftonTest, AWalkSurvivesACoreCallThatEmptiesTheList) {
  for (const char* id : {"1", "2", "3"})
    drifton::createmsound(id, "boat.ogg", 1, 1, 1, "harbour", 1);
  core.pool().on_call([](std::string_view operation) {
    if (operation == "update_sound_3d") core::globals().msounds.clear();
  });
  drifton::msoundloop();
  drifton::updatemsound("1", 2, 2, 2, 1);
  EXPECT_THAT(core::globals().msounds, IsEmpty());
}

// A frame lasts 16.67 ms, so the ninth frame after a refresh, at 150 ms, is the first one past 140
// ms. In 600 frames that gives 66 refreshes, the last on frame 594.
TEST_F(DriftonTest, SixtyFramesASecondRefreshEachUnchangedSoundAboutEveryNinthFrame) {
  for (int i = 0; i < 20; ++i) {
    drifton::createmsound(std::to_string(i), "boat.ogg", i, 0, 0, "harbour", 1);
  }
  drifton::msoundloop();
  core.clear_calls();
  for (int frame = 0; frame < 600; ++frame) {
    clock.advance(FRAME_MS);
    drifton::msoundloop();
  }
  for (int i = 0; i < 20; ++i) {
    // The comma closes the handle, so that the prefix for 1 does not also count the calls for 10
    // to 19.
    const std::string prefix = "p.update_sound_3d(" + std::to_string(record(i).loopint) + ",";
    const int refreshes = count_calls(prefix);
    EXPECT_GE(refreshes, 66) << i;
    EXPECT_LE(refreshes, 68) << i;
  }
  EXPECT_EQ(count_calls("p.play_extended_3d"), 0);
}

}  // namespace
}  // namespace drifton_test
