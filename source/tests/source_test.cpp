/*
 * Checks positional sources against the fake pool and rotation: spawning, the pass made by
 * sourcecheckloop, pausing, resuming and destruction. Two flags of a source carry the pausing:
 * paused is the request, and p2 tells that the pause has been carried out. pause_all_sources and
 * resume_all_sources change the request, and the next pass brings the pool into line with it,
 * depending on how far the player is from the box. The later tests cover regions too, since the
 * pass, the pause, the resume and destroy_all_sources treat both shared lists.
 */
#include "source/source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/pool_sound.h"
#include "positional_test_support.h"
#include "source_record.h"

namespace source_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SourceTest : public PositionalTest {
 protected:
  SourceTest() {
    place_player(1, 2, 3);
    core::globals().facing = 90;
  }

  // A box from (10, 20, 30) to (14, 26, 38).
  void spawn(bool paused = false, std::int64_t id = -1) {
    // The sides differ in length, 4, 6 and 8, so a mixed-up axis shows in the logged ranges.
    source::spawn_source(10, 14, 20, 26, 30, 38, "river.ogg", paused, id, 0.25);
  }
  source::source& record(std::size_t index) { return source_at(index); }
  std::vector<std::string> pool_and_distance_calls() const {
    return calls_of({"p.", "get_3d_distance"});
  }
};

// The range goes to the pool relative to the low corner where the sound starts: 14 - 10 = 4, 26 -
// 20 = 6 and 38 - 30 = 8, each counted from 0. The first three coordinates of play_3d are the
// player's, the next three the corner's.
TEST_F(SourceTest, SpawnStartsTheSoundAtTheLowCornerAndSpreadsItOverTheBox) {
  spawn();
  EXPECT_THAT(core.calls(),
              ElementsAre("calculate_theta(90) -> 0.5",
                          "p.play_3d(river.ogg, 1, 2, 3, 10, 20, 30, 0.5, true, false, true) -> 1",
                          "p#1.volume = 0.25", "calculate_theta(90) -> 0.5",
                          "p.update_sound_range_3d(1, 0, 4, 0, 6, 0, 8, 0.5)"));
  ASSERT_EQ(core::globals().sources.size(), 1u);
  EXPECT_EQ(record(0).source_sound, 1);
  EXPECT_EQ(record(0).id, -1);
  EXPECT_FALSE(record(0).paused);
  EXPECT_FALSE(record(0).p2);
}

TEST_F(SourceTest, ASourceSpawnedPausedIsPausedOnceAndLeftAloneByThePasses) {
  // The one pause is made during construction. Request and p2 then agree, so the passes have
  // nothing left to carry out.
  spawn(/*paused=*/true);
  source::sourcecheckloop();
  source::sourcecheckloop();
  EXPECT_THAT(calls_of({"p.pause", "p.resume"}), ElementsAre("p.pause_sound(1)"));
  EXPECT_TRUE(record(0).p2);
  EXPECT_TRUE(core.pool().is_paused(1));
}

struct PauseCase {
  const char* name;
  double low_distance;
  double high_distance;
  std::vector<std::string> calls;
  bool paused_after;
};

// The low corner is measured first. At 30 or less the sound is resumed and the high corner is not
// asked about; beyond 30 it is paused, and then the high corner decides in the same way. With 40
// and 20 the log therefore shows a pause followed by a resume, and with 40 and 50 two pauses.
TEST_F(SourceTest, APauseRequestTakesHoldOnlyWhenBothCornersAreFar) {
  const std::vector<PauseCase> cases = {
      {"both far",
       40,
       50,
       {"get_3d_distance(10, 20, 30, 1, 2, 3) -> 40", "p.pause_sound(1)",
        "get_3d_distance(14, 26, 38, 1, 2, 3) -> 50", "p.pause_sound(1)"},
       true},
      {"high corner near",
       40,
       20,
       {"get_3d_distance(10, 20, 30, 1, 2, 3) -> 40", "p.pause_sound(1)",
        "get_3d_distance(14, 26, 38, 1, 2, 3) -> 20", "p.resume_sound(1)"},
       false},
      {"low corner exactly 30",
       30,
       50,
       {"get_3d_distance(10, 20, 30, 1, 2, 3) -> 30", "p.resume_sound(1)"},
       false},
      {"low corner just past 30",
       30.000001,
       30,
       {"get_3d_distance(10, 20, 30, 1, 2, 3) -> 30.000001", "p.pause_sound(1)",
        "get_3d_distance(14, 26, 38, 1, 2, 3) -> 30", "p.resume_sound(1)"},
       false},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears out the source of the case before, so record(0) is the one spawned below.
    source::destroy_all_sources();
    core.rotation().set_distance(10, 20, 30, c.low_distance);
    core.rotation().set_distance(14, 26, 38, c.high_distance);
    spawn();
    const core::PoolSound sound = record(0).source_sound;
    source::pause_all_sources();
    core.clear_calls();

    source::sourcecheckloop();

    std::vector<std::string> expected;
    for (std::string call : c.calls) {
      auto at = call.find("(1)");
      // The table writes the sound as 1, but each case spawns a new one. If the pool gave 3,
      // "p.pause_sound(1)" becomes "p.pause_sound(3)". The distance calls hold "(10," or "(14,",
      // never "(1)", and stay as they are.
      if (at != std::string::npos) call.replace(at, 3, "(" + std::to_string(sound) + ")");
      expected.push_back(call);
    }
    EXPECT_EQ(pool_and_distance_calls(), expected);
    // A near corner cancels the request itself and not just this pass's pause: paused falls back
    // to false, so the source is not paused later when the player walks away.
    EXPECT_EQ(record(0).paused, c.paused_after);
    EXPECT_EQ(record(0).p2, c.paused_after);
    EXPECT_EQ(core.pool().is_paused(sound), c.paused_after);
  }
}

TEST_F(SourceTest, PauseAndResumeRoundTripForFarAndSpawnedPausedSources) {
  core.rotation().set_distance(10, 20, 30, 100);
  core.rotation().set_distance(14, 26, 38, 100);
  spawn();
  // The two sources reach the paused state by different ways, this one in its constructor and the
  // first by a pass, and one resume must lift both.
  spawn(/*paused=*/true);
  source::pause_all_sources();
  source::sourcecheckloop();
  EXPECT_TRUE(core.pool().is_paused(1));
  EXPECT_TRUE(core.pool().is_paused(2));

  core.clear_calls();
  source::resume_all_sources();
  // A resume changes only the request; the pool hears of it in the next pass.
  EXPECT_THAT(pool_calls(), IsEmpty());
  source::sourcecheckloop();
  // The first pass clears p2 as it resumes, so this second one must add no further call.
  source::sourcecheckloop();
  EXPECT_THAT(calls_of({"p.pause", "p.resume"}),
              ElementsAre("p.resume_sound(1)", "p.resume_sound(2)"));
  EXPECT_FALSE(core.pool().is_paused(1));
  EXPECT_FALSE(core.pool().is_paused(2));
  EXPECT_FALSE(record(1).p2);
}

TEST_F(SourceTest, APauseLiftedBeforeAnyPassMakesNoPoolCall) {
  spawn();
  source::pause_all_sources();
  // No pass has run in between, so p2 was never set and there is no pause to undo.
  source::resume_all_sources();
  core.clear_calls();
  source::sourcecheckloop();
  EXPECT_THAT(calls_of({"p.pause", "p.resume"}), IsEmpty());
}

TEST_F(SourceTest, EveryPassWritesEveryVolumeAndASourceWithoutAnObjectStillPauses) {
  spawn();
  // From here the pool starts sounds without giving a handle for them. The second source thus has
  // nothing to write a volume to, and no p#2 call is logged, yet it is still paused by its number.
  core.pool().start_without_handle(true);
  spawn();
  core.rotation().set_distance(10, 20, 30, 100);
  core.rotation().set_distance(14, 26, 38, 100);
  // Changing the field alone makes no sound call; the pass carries the new value to the pool.
  record(0).volume = 0.5;
  source::pause_all_sources();
  core.clear_calls();
  source::sourcecheckloop();
  EXPECT_THAT(calls_of({"p#", "p.pause"}),
              ElementsAre("p#1.volume = 0.5", "p.pause_sound(1)", "p.pause_sound(1)",
                          "p.pause_sound(2)", "p.pause_sound(2)"));
  EXPECT_TRUE(record(1).p2);
}

TEST_F(SourceTest, AFailingVolumeWriteIsIgnored) {
  spawn();
  core.pool().fake_handle(1)->fail_next("set_volume");
  source::sourcecheckloop();
  EXPECT_EQ(core::globals().sources.size(), 1u);
}

TEST_F(SourceTest, DestroySourceRemovesEveryMatchAndNothingForNoId) {
  spawn(false, 5);
  spawn(false, 5);
  spawn(false, 7);
  spawn();  // id -1

  // -1 stands for having no id. The last source spawned carries it, and even so this call must not
  // match it.
  source::destroy_source(-1);
  source::destroy_source(9);
  EXPECT_THAT(pool_calls(), testing::Not(testing::Contains(testing::HasSubstr("destroy"))));
  EXPECT_EQ(core::globals().sources.size(), 4u);

  core.clear_calls();
  // Both sources with id 5 go in one call, and the others keep their order.
  source::destroy_source(5);
  EXPECT_THAT(pool_calls(), ElementsAre("p.destroy_sound(1)", "p.destroy_sound(2)"));
  ASSERT_EQ(core::globals().sources.size(), 2u);
  EXPECT_EQ(record(0).id, 7);
  EXPECT_EQ(record(1).id, -1);
}

TEST_F(SourceTest, SourcesWithTheSameIdBothStay) {
  spawn(false, 3);
  spawn(false, 3);
  EXPECT_EQ(core::globals().sources.size(), 2u);
}

TEST_F(SourceTest, DestroyAllEmptiesBothListsAndClosesEveryRegion) {
  spawn();
  spawn();
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  auto& lists = core::globals();
  const auto* sources_before = &lists.sources;
  core.clear_calls();

  source::destroy_all_sources();

  // Sources go first, in the order they were spawned, then the regions.
  EXPECT_THAT(core.calls(),
              ElementsAre("p.destroy_sound(1)", "p.destroy_sound(2)", "sound#1.close()"));
  EXPECT_THAT(lists.sources, IsEmpty());
  EXPECT_THAT(lists.ambs, IsEmpty());
  EXPECT_EQ(&core::globals().sources, sources_before);
}

TEST_F(SourceTest, AFailedDestroyAllLeavesOnlyWhatItDidNotDestroy) {
  spawn();
  spawn();
  spawn();
  bool fail_second = true;
  core.pool().on_call([&](std::string_view operation) {
    // With three sounds live, the first destroy sees 3 and passes; the second sees 2 and is made
    // to fail. The flag is needed because the retry starts with 2 live sounds as well and would
    // otherwise fail again.
    if (operation == "destroy_sound" && fail_second && core.pool().live_sounds().size() == 2) {
      fail_second = false;
      core.pool().fail_next("destroy_sound");
    }
  });
  EXPECT_THROW(source::destroy_all_sources(), std::runtime_error);
  // The source whose destroy threw stays in the list along with the one not yet reached; only the
  // first, already destroyed, is gone.
  ASSERT_EQ(core::globals().sources.size(), 2u);
  EXPECT_EQ(record(0).source_sound, 2);

  // The next call destroys only what is left; the fake pool fails the test on a second destroy.
  source::destroy_all_sources();
  EXPECT_THAT(core.pool().live_sounds(), IsEmpty());
  EXPECT_THAT(core::globals().sources, IsEmpty());
}

TEST_F(SourceTest, AConstructorFailingAfterTheStartDestroysTheSound) {
  const char* failing[] = {"pause_sound", "update_sound_range_3d"};
  for (const char* operation : failing) {
    SCOPED_TRACE(operation);
    core.pool().fail_next(operation);
    // Spawning paused makes the constructor call pause_sound, so that failure is reached too. An
    // object whose constructor throws gets no destructor call, so the started sound has to be
    // destroyed on the way out, or no record would be left to do it.
    EXPECT_THROW(spawn(/*paused=*/true), std::runtime_error);
    EXPECT_THAT(core::globals().sources, IsEmpty());
    EXPECT_THAT(core.pool().live_sounds(), IsEmpty());
  }
  // A start that fails leaves nothing to destroy.
  core.pool().fail_next("play_3d");
  EXPECT_THROW(spawn(), std::runtime_error);
  EXPECT_THAT(core::globals().sources, IsEmpty());
}

TEST_F(SourceTest, WithoutSourcesThePassOnlyChecksTheRegions) {
  place_player(5, 0, 0);
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  // With no pool in the core, the pass shows that it does not need one while the source list is
  // empty.
  core::globals().p = nullptr;
  // The loop already plays from create_amb, and a check with inrange still true would log nothing.
  // Clearing the flag makes the check count as an entry and leave a visible call.
  region_at(0).inrange = false;
  core.clear_calls();
  source::sourcecheckloop();
  EXPECT_THAT(core.calls(), ElementsAre("sound#1.play_looped()"));
}

TEST_F(SourceTest, AFailingDistanceEndsThePassBeforeLaterSourcesAndRegions) {
  spawn();
  spawn();
  source::create_amb(-100, 100, -100, 100, -100, 100, "wind.ogg", 0);
  region_at(0).inrange = false;
  // The pending request is what sends the pass to the distances, where the failure waits.
  source::pause_all_sources();
  core.rotation().fail("get_3d_distance", true);
  core.clear_calls();
  EXPECT_THROW(source::sourcecheckloop(), std::runtime_error);
  // The first source's request was not carried out. The missing p#2 call shows that volumes are
  // written source by source, each in its own turn, and not all ahead of the distances.
  EXPECT_FALSE(record(0).p2);
  EXPECT_THAT(calls_of({"p#2", "sound#"}), IsEmpty());
}

TEST_F(SourceTest, APassSurvivesACoreCallThatEmptiesTheLists) {
  for (int i = 0; i < 4; ++i) spawn();
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  // At 100 the low corner is beyond 30, so the pass calls pause_sound and the hook below fires.
  core.rotation().set_distance(10, 20, 30, 100);
  core.rotation().set_distance(14, 26, 38, 100);
  source::pause_all_sources();
  core.pool().on_call([](std::string_view operation) {
    if (operation == "pause_sound") {
      // This runs in the middle of the pass and invalidates iterators into both lists, so the pass
      // must not go on walking them directly.
      core::globals().sources.clear();
      core::globals().ambs.clear();
    }
  });
  source::sourcecheckloop();
  EXPECT_THAT(core::globals().sources, IsEmpty());
}

TEST_F(SourceTest, PauseAllSwitchesRegionsOffAndResumeLetsThePlayerReenter) {
  place_player(5, 0, 0);
  source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
  source::pause_all_sources();
  for (int pass = 0; pass < 3; ++pass) {
    // The passes see x 0, 40 and 80: inside the box, then outside twice. None may touch the loop
    // while the region is switched off.
    place_player(pass * 40.0, 0, 0);
    source::sourcecheckloop();
  }
  place_player(5, 0, 0);
  // No pass follows before the check below, so the resume itself has to start the loop. The
  // inrange flag from before the pause must not survive, since a paused loop with inrange true is
  // left silent.
  source::resume_all_sources();
  EXPECT_THAT(calls_of({"sound#1.play_", "sound#1.pause"}),
              ElementsAre("sound#1.play_looped()", "sound#1.pause()", "sound#1.play_looped()"));
  EXPECT_TRUE(region_at(0).inrange);

  // Outside at the resume: the loop stays paused until the player comes in.
  source::pause_all_sources();
  place_player(50, 0, 0);
  core.clear_calls();
  // The same holds here: a leftover inrange would read as leaving and log another pause.
  source::resume_all_sources();
  EXPECT_THAT(calls_of({"sound#1.play_", "sound#1.pause"}), IsEmpty());
  place_player(5, 0, 0);
  source::sourcecheckloop();
  EXPECT_THAT(calls_of({"sound#1.play_", "sound#1.pause"}), ElementsAre("sound#1.play_looped()"));
}

// Only a region switched off when the resume began starts over; a playing loop is left alone,
// also by a second resume after one pause.
TEST_F(SourceTest, ResumeRestartsOnlyRegionsThatWereSwitchedOff) {
  const struct {
    const char* name;
    int pauses;
    int resumes;
    std::vector<std::string> calls;  // of the loop, during the pauses and resumes
  } cases[] = {
      {"a resume alone", 0, 1, {}},
      {"two resumes alone", 0, 2, {}},
      {"a pause, then two resumes", 1, 2, {"pause()", "play_looped()"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    source::destroy_all_sources();
    place_player(5, 0, 0);
    source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0);
    core.clear_calls();
    for (int i = 0; i < c.pauses; ++i) source::pause_all_sources();
    // The first resume after a pause starts the loop; the second finds the region switched on and
    // adds nothing, so one play_looped() is expected for two resumes.
    for (int i = 0; i < c.resumes; ++i) source::resume_all_sources();
    source::sourcecheckloop();
    // The loop's starts and pauses, whatever number the fake gave its sound.
    std::vector<std::string> calls;
    for (const std::string& call : calls_of({"sound#"})) {
      // Keeps what follows the first dot: "sound#2.pause()" gives "pause()".
      const std::string method = call.substr(call.find('.') + 1);
      if (method == "play_looped()" || method == "pause()") calls.push_back(method);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(region_at(0).inrange);
  }
}

}  // namespace
}  // namespace source_test
