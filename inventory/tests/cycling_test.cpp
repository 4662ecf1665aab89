/*
 * Exercises moving the focus through the inventory, with and without Alt held. The fixture starts
 * with Alt up and "weapons" as the current category, and each test sets the inventory and focus
 * before cycling. Results are read from the focus position and from the fake core's ordered record
 * of speech, sounds and network commands. Further tests cover the states that block cycling, where
 * the Alt state comes from, and category membership.
 */
#include <SDL_keyboard.h>

#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class CyclingTest : public InventoryTest {
 protected:
  void SetUp() override {
    hold_alt(false);
    // B lies between A and C but belongs to another category, so an Alt walk through "weapons" has
    // an item to skip.
    state().invcategories = core::ItemCategories{{"weapons", {"A", "C"}}, {"drinks", {"B"}}};
    state().invcategory = "weapons";
  }

  // What a run of cycles says.
  std::vector<std::string> cycle(int times, int direction = 1) {
    // Speech accumulates over the whole test, so only the texts added after this point are
    // returned.
    const std::size_t before = core.speech().texts().size();
    for (int i = 0; i < times; ++i) cycle_inv(direction);
    const std::vector<std::string> spoken = core.speech().texts();
    return std::vector<std::string>(spoken.begin() + static_cast<std::ptrdiff_t>(before),
                                    spoken.end());
  }
};

TEST_F(CyclingTest, StepsWithWrapAround) {
  struct Case {
    std::int64_t from;
    int direction;
    std::int64_t to;
  };
  // With three items, a result past the end goes to 0 and one below zero goes to 2: 7 by -1 gives
  // 6, hence 0, and -5 by 1 gives -4, hence 2. The two extreme positions check that stepping
  // beyond the 64-bit range still wraps.
  const Case cases[] = {
      {2, 1, 0},
      {0, -1, 2},
      {1, 1, 2},
      {1, 0, 0},
      {1, 2, 0},
      {1, -1, 0},
      {7, -1, 0},
      {7, 1, 0},
      {3, -1, 2},
      {-5, 1, 2},
      {-5, -1, 2},
      {std::numeric_limits<std::int64_t>::max(), 1, 0},
      {std::numeric_limits<std::int64_t>::min(), -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.direction));
    hold(letters("ABC"));
    state().invpos = c.from;
    cycle_inv(c.direction);
    EXPECT_EQ(state().invpos, c.to);
  }
}

TEST_F(CyclingTest, AnnouncesSpeechThenSoundThenCommand) {
  state().inv = core::ItemMap{{"Rifle", 1}, {"9mm rounds", 240}};
  state().invpos = 0;
  core.clear_calls();
  cycle_inv();
  // The whole record is matched, so an extra call or another order fails. Sound and command
  // numbers are random, hence the patterns, and they need not agree.
  EXPECT_THAT(core.calls(),
              ElementsAre("speak(9mm rounds: 240.)",
                          MatchesRegex("p\\.play_stationary\\(category[1-6]\\.ogg, false\\)"),
                          MatchesRegex("n\\.send_reliable\\(0, xplay category[1-6], 0\\)")));
}

TEST_F(CyclingTest, AltWalksTheCurrentCategory) {
  hold(letters("ABC"));
  state().invpos = 0;
  hold_alt(true);
  // The walk starts on A, skips B to reach C, then wraps to A. Counts follow the held order, so C
  // has 3.
  EXPECT_THAT(cycle(3), ElementsAre("C: 3.", "A: 1.", "C: 3."));
  // The focus is on C after the three steps, so going back reaches A first and then wraps to C.
  EXPECT_THAT(cycle(2, -1), ElementsAre("A: 1.", "C: 3."));

  // The only item of its category: once around and the same item again.
  state().invcategory = "drinks";
  state().invpos = 1;
  EXPECT_THAT(cycle(1), ElementsAre("B: 2."));
  EXPECT_EQ(state().invpos, 1);
}

TEST_F(CyclingTest, AltOverAnEmptyCategorySaysSoEvenWhileWatching) {
  hold_alt(true);
  // Watching someone normally silences cycling; with Alt held, the empty-category message must
  // still come.
  state().watching = "someone";
  struct Case {
    const char* held;
    const char* category;
  };
  // In turn: a category that does not exist, one whose items are not held, and an empty inventory,
  // which gets this message rather than "No items".
  const Case cases[] = {{"ABC", "armour"}, {"B", "weapons"}, {"", "weapons"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    hold(letters(c.held));
    state().invcategory = c.category;
    state().invpos = 0;
    core.clear_calls();
    cycle_inv();
    EXPECT_THAT(core.calls(), ElementsAre("speak(No items on this category)"));
    EXPECT_EQ(state().invpos, 0);
  }
}

TEST_F(CyclingTest, BlockedStatesDoNothing) {
  struct Case {
    const char* what;
    const char* mapname;
    bool died;
    const char* watching;
  };
  // Each row sets exactly one blocking condition, so every one is shown to be enough by itself.
  const Case cases[] = {
      {"jail", "jail", false, ""},
      {"dead", "town", true, ""},
      {"watching", "town", false, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hold(letters("ABC"));
    state().invpos = 1;
    state().mapname = c.mapname;
    state().died = c.died;
    state().watching = c.watching;
    core.clear_calls();
    cycle_inv();
    EXPECT_THAT(core.calls(), IsEmpty());
    EXPECT_EQ(state().invpos, 1);
  }
  // Only "jail" exactly blocks.
  state().mapname = "Jail";
  // The other two conditions are cleared so that the map name alone decides.
  state().died = false;
  state().watching = "";
  cycle_inv();
  EXPECT_EQ(state().invpos, 2);
}

TEST_F(CyclingTest, AnEmptyInventorySaysNoItems) {
  struct Case {
    int direction;
    std::int64_t to;
  };
  // The focus still moves in an empty inventory: a step back from 0 leaves -1, which is not
  // brought into range.
  for (const Case& c : {Case{1, 0}, Case{-1, -1}}) {
    state().invpos = 0;
    core.clear_calls();
    cycle_inv(c.direction);
    EXPECT_THAT(core.calls(), ElementsAre("speak(No items)"));
    EXPECT_EQ(state().invpos, c.to);
  }
}

// Alt is read once per call: a key that changes during the walk cannot keep it going.
TEST_F(CyclingTest, AltIsReadOncePerCall) {
  hold(letters("ABC"));
  state().invcategory = "drinks";
  state().invpos = 1;
  int reads = 0;
  // Reports Alt as held on odd reads and released on even ones, so a second read within one call
  // would change the mode midway.
  set_modifier_state_source([&reads] { return ++reads % 2 == 1 ? KMOD_LALT : KMOD_NONE; });
  cycle_inv();
  EXPECT_EQ(reads, 1);
  // With Alt held throughout, the walk returns to B, the only drink; a plain step would have
  // reached C at 2.
  EXPECT_EQ(state().invpos, 1);
  EXPECT_THAT(core.speech().texts(), ElementsAre("B: 2."));
}

TEST_F(CyclingTest, AltComesFromTheWindowLayersModifierState) {
  // Without a replacement source the modifier state is taken from SDL, which the loop below sets
  // directly.
  set_modifier_state_source(nullptr);
  struct Case {
    SDL_Keymod state;
    bool down;
  };
  const Case cases[] = {{KMOD_NONE, false},
                        {KMOD_LALT, true},
                        {KMOD_RALT, true},
                        {KMOD_LCTRL, false},
                        {SDL_Keymod(KMOD_SHIFT | KMOD_RALT), true}};
  for (const Case& c : cases) {
    SDL_SetModState(c.state);
    EXPECT_EQ(alt_is_down(), c.down) << c.state;
  }
  // SDL's modifier state belongs to the whole process and would otherwise carry over into later
  // tests.
  SDL_SetModState(KMOD_NONE);
}

TEST_F(CyclingTest, CategoryMembershipIsExact) {
  EXPECT_TRUE(is_item_on_current_category("A"));
  EXPECT_FALSE(is_item_on_current_category("a"));
  EXPECT_FALSE(is_item_on_current_category("B"));
  // An unknown category is simply one without members, not an error.
  state().invcategory = "nothing";
  EXPECT_FALSE(is_item_on_current_category("A"));
}

}  // namespace
}  // namespace inventory::testing
