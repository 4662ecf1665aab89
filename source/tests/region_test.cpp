/*
 * Checks ambience regions, boxes that loop a sound while the player is inside, on a fake core
 * whose call log shows what each step did to the sound. Some tests build a region directly and
 * call check() or is_in_range() themselves; others go through create_amb and the passes, which
 * work on the shared ambs list. check() weighs the measured position against the remembered
 * inrange flag, so several tests preset that flag and the sound's state to choose the path taken.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "amb.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/sound.h"
#include "positional_test_support.h"
#include "source/source.h"

namespace source_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RegionTest : public PositionalTest {
 protected:
  // A region over x 0..10, y -5..5, z -5..5 playing wind.ogg.
  std::shared_ptr<source::amb> make_region(const std::string& file = "wind.ogg") {
    return std::make_shared<source::amb>(0, 10, -5, 5, -5, 5, file, 0.4);
  }
  // Gives the newest sound of the fake, so ask right after the region is made; a further region
  // would shift the answer to its own sound.
  core::testing::FakeSound& last_sound() { return *core.sound().sounds().back(); }
  std::vector<std::string> sound_calls() const { return calls_of({"sound#"}); }
};

TEST_F(RegionTest, ConstructionLoadsTheSoundStationaryAndStartsNothing) {
  auto region = make_region();
  EXPECT_THAT(core.calls(),
              ElementsAre("sound() -> sound#1", "sound#1.load(wind.ogg)",
                          "sound#1.player.stationary = true", "sound#1.volume = 0.4"));
  EXPECT_FALSE(region->inrange);
  EXPECT_FALSE(region->force_paused);
  EXPECT_TRUE(region->sound_loaded);
}

struct RoundingCase {
  double coordinate;
  bool inside;
};

// NaN fails both bound comparisons and has to come out as outside. 1e300 fits no integer type, so
// the rounded value must stay a double for the comparison to be defined.
TEST_F(RegionTest, EachCoordinateIsRoundedHalfToEvenAndComparedAsADouble) {
  const RoundingCase cases[] = {
      {10.5, true},   // gives 10, the bound
      {11.5, false},  // gives 12
      {-0.5, true},   // gives 0 (negative zero), the other bound
      {-1.5, false},  // gives -2
      {10.0, true},
      {10.49, true},
      {10.51, false},
      {1e300, false},
      {-1e300, false},
      {std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  // The same box on each axis: 0..10.
  source::amb region(0, 10, 0, 10, 0, 10, "wind.ogg");
  for (int axis = 0; axis < 3; ++axis) {
    for (const RoundingCase& c : cases) {
      // The other two axes sit at 5, well within 0..10, so the axis under test alone decides.
      double position[3] = {5, 5, 5};
      position[axis] = c.coordinate;
      place_player(position[0], position[1], position[2]);
      EXPECT_EQ(region.is_in_range(), c.inside) << "axis " << axis << " at " << c.coordinate;
    }
  }
}

TEST_F(RegionTest, WhereAmbienceIsIgnoredNoRegionCountsThePlayerInside) {
  std::vector<std::vector<double>> asked;
  core::globals().get_ignore_ambience_at = [&](double x, double y, double z) {
    asked.push_back({x, y, z});
    return x > 3;
  };
  auto region = make_region();
  place_player(2.6, 0.4, -0.5);
  EXPECT_TRUE(region->is_in_range());
  // 3.4 rounds to 3, which is inside the box, and 3 > 3 would not be ignored. Only the raw 3.4 > 3
  // is, so a rounded query would turn this result to true.
  place_player(3.4, 0, 0);
  EXPECT_FALSE(region->is_in_range());
  // The core is asked with the unrounded position.
  EXPECT_THAT(asked,
              ElementsAre(std::vector<double>{2.6, 0.4, -0.5}, std::vector<double>{3.4, 0, 0}));
}

struct CheckCase {
  const char* name;
  bool player_inside;
  bool inrange;
  bool sounding;
  bool paused;
  // The loop's calls, "loop" standing for the sound's name.
  std::vector<std::string> calls;
  bool inrange_after;
};

TEST_F(RegionTest, CheckActsByItsTable) {
  const std::vector<CheckCase> cases = {
      {"entering", true, false, false, false, {"loop.play_looped()"}, true},
      {"stopped by itself", true, true, false, false, {"loop.play_looped()"}, true},
      {"paused while inside", true, true, false, true, {}, true},
      {"playing while inside", true, true, true, false, {}, true},
      {"leaving", false, true, true, false, {"loop.pause()"}, false},
      {"staying outside", false, false, false, false, {}, false},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = make_region();
    core::testing::FakeSound& loop = last_sound();
    region->inrange = c.inrange;
    // set_playing comes after pause(), so c.sounding holds whatever the pause did to the playing
    // state.
    if (c.paused) loop.pause();
    loop.fake_player()->set_playing(c.sounding);
    place_player(c.player_inside ? 5 : 50, 0, 0);
    core.clear_calls();

    region->check();

    std::vector<std::string> expected;
    // Drops the four letters of "loop" and puts the fake's name in front: for a sound named
    // sound#5, "loop.pause()" becomes "sound#5.pause()".
    for (const std::string& call : c.calls) expected.push_back(loop.name() + call.substr(4));
    EXPECT_EQ(sound_calls(), expected);
    EXPECT_EQ(region->inrange, c.inrange_after);
  }
}

TEST_F(RegionTest, ASwitchedOffRegionNeitherMeasuresNorCallsItsSound) {
  int asked = 0;
  // is_in_range asks this query, so the counter shows whether check() measured the position at
  // all.
  core::globals().get_ignore_ambience_at = [&](double, double, double) {
    ++asked;
    return false;
  };
  auto region = make_region();
  region->force_paused = true;
  core.clear_calls();
  region->check();
  EXPECT_EQ(asked, 0);
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(RegionTest, AFailingPausedReadReachesTheCaller) {
  auto region = make_region();
  core::testing::FakeSound& loop = last_sound();
  region->inrange = true;
  loop.fail_next("paused");
  place_player(5, 0, 0);
  // Not playing, so paused is read, and its failure is not swallowed.
  EXPECT_THROW(region->check(), std::runtime_error);
  // The flag is untouched by the failure, so the next check with the player inside comes back to
  // the same decision and can still start the loop.
  EXPECT_TRUE(region->inrange);
}

TEST_F(RegionTest, EnteringSetsTheFlagBeforeAFailingStart) {
  auto region = make_region();
  last_sound().fail_next("play_looped");
  place_player(5, 0, 0);
  EXPECT_THROW(region->check(), std::runtime_error);
  // The next check no longer sees an entry, but the player is inside and the sound neither plays
  // nor is paused, so the "stopped by itself" row starts it then.
  EXPECT_TRUE(region->inrange);
}

TEST_F(RegionTest, ARegionThatCannotLoadItsSoundStaysOff) {
  // A refused file does not throw, unlike the failing load in CreateAmbSwallowsFailures:
  // construction finishes and the region enters ambs switched off.
  core.sound().refuse_file("missing.ogg");
  place_player(5, 0, 0);
  source::create_amb(0, 10, -5, 5, -5, 5, "missing.ogg", 1);
  ASSERT_EQ(core::globals().ambs.size(), 1u);
  const source::amb* region = &region_at(0);
  EXPECT_TRUE(region->force_paused);
  EXPECT_FALSE(region->sound_loaded);

  // Passes, a pause and a resume: the empty sound is never started.
  source::sourcecheckloop();
  source::pause_all_sources();
  // For a region with a sound, a resume lifts force_paused. Where sound_loaded is false it must
  // leave the flag set, or the following pass would try to start the empty sound.
  source::resume_all_sources();
  source::sourcecheckloop();
  EXPECT_TRUE(region->force_paused);
  for (const std::string& call : core.calls())
    EXPECT_EQ(call.find("play_looped"), std::string::npos) << call;
}

TEST_F(RegionTest, CreateAmbAroundThePlayerStartsTheLoopBeforeItReturns) {
  place_player(5, 0, 0);
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  // With the player at x 5 this box, 20..30, is not entered: its sound is loaded but not started.
  source::create_amb(20, 30, -5, 5, -5, 5, "river.ogg", 0);
  EXPECT_THAT(sound_calls(),
              ElementsAre("sound#1.load(wind.ogg)", "sound#1.player.stationary = true",
                          "sound#1.volume = 0", "sound#1.play_looped()", "sound#2.load(river.ogg)",
                          "sound#2.player.stationary = true", "sound#2.volume = 0"));
  ASSERT_EQ(core::globals().ambs.size(), 2u);
  EXPECT_TRUE(region_at(0).inrange);
  EXPECT_FALSE(region_at(1).inrange);
}

TEST_F(RegionTest, CreateAmbSwallowsFailures) {
  // Construction fails: nothing is added, and the sound made so far is closed.
  core.sound().on_new_sound([](core::testing::FakeSound& sound) { sound.fail_next("load"); });
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  EXPECT_THAT(core::globals().ambs, IsEmpty());
  EXPECT_THAT(core.calls(),
              ElementsAre("sound() -> sound#1", "sound#1.load(wind.ogg)", "sound#1.close()"));

  // The first check fails: the region stays for the next pass.
  core.sound().on_new_sound(nullptr);
  core::globals().get_ignore_ambience_at = [](double, double, double) -> bool {
    throw std::runtime_error("no map");
  };
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  EXPECT_EQ(core::globals().ambs.size(), 1u);

  // No sound layer at all is one more failure of the construction.
  core::install_sound_layer(nullptr);
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  EXPECT_EQ(core::globals().ambs.size(), 1u);
}

TEST_F(RegionTest, TwoRegionsWithTheSameBoxPlayTwoLoops) {
  place_player(5, 0, 0);
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  // Neither the equal box nor the equal file makes regions share a sound; each has its own and
  // starts it.
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  EXPECT_THAT(calls_of({"sound#1.play_", "sound#2.play_"}),
              ElementsAre("sound#1.play_looped()", "sound#2.play_looped()"));
}

TEST_F(RegionTest, IgnoredAmbiencePausesAPlayingRegionUntilThePlaceIsAllowedAgain) {
  bool ignore = false;
  core::globals().get_ignore_ambience_at = [&](double, double, double) { return ignore; };
  place_player(5, 0, 0);
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  // The player does not move; an ignored place counts as outside. The first pass therefore takes
  // the "leaving" row and clears inrange, and the second takes "entering", which starts the loop
  // again.
  ignore = true;
  source::sourcecheckloop();
  ignore = false;
  source::sourcecheckloop();
  EXPECT_THAT(calls_of({"sound#1.play_", "sound#1.pause"}),
              ElementsAre("sound#1.play_looped()", "sound#1.pause()", "sound#1.play_looped()"));
}

TEST_F(RegionTest, DestroyingARegionClosesItsSoundAndSwallowsAFailingClose) {
  {
    auto region = make_region();
    // The region's destructor runs at the end of this scope. An exception leaving a destructor
    // would normally end the process, so the failure has to be caught there.
    last_sound().fail_next("close");
  }
  EXPECT_TRUE(core.sound().sounds().back()->closed());
}

}  // namespace
}  // namespace source_test
