/*
 * Checks what happens when the server sends a whole new inventory. The received items are put in
 * order by the saved order, then by the order held before, then by a priority worked out from name
 * and category. A loadout recognised as the standard spawn set skips the first two and uses
 * priorities alone. Afterwards the focus is brought into range and the selection loses items no
 * longer held. The update only reads the store; it never saves, speaks, plays or sends.
 */
#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ServerUpdateTest : public InventoryTest {
 protected:
  static constexpr const char* KEY = "inventory_order::default::default";

  // "both" and "boom" each stand in two lists on purpose, to show which category wins: ammunition
  // over weapons, explosives over drinks.
  void categorise() {
    state().invcategories = core::ItemCategories{
        {"weapons", {"pistol", "rifle", "knife", "Gun 9mm", "both"}},
        {"ammos", {"Pistol Rounds", "Y", "both"}},
        {"explosives", {"grenade", "molotov_cocktail", "boom"}},
        {"drinks", {"water", "boom"}},
        {"equipment", {"rope"}},
    };
  }

  // The smallest set that counts as a spawn: fixed counts for the two melee weapons and the three
  // healing items, plus one other weapon and one kind of ammunition.
  static core::ItemMap spawn_loadout() {
    return core::ItemMap{{"knife", 1},           {"flail", 1},          {"small_potion", 6},
                         {"vitality_potion", 4}, {"revival_nectar", 2}, {"pistol", 1},
                         {"Pistol Rounds", 30}};
  }

  // The map is taken by value, so the shared base stays unchanged from row to row.
  static core::ItemMap with(core::ItemMap map, const std::string& name, core::ItemCount count) {
    map.set(name, count);
    return map;
  }
  static core::ItemMap without(core::ItemMap map, const std::string& name) {
    map.erase(name);
    return map;
  }
};

// A lower number sorts nearer the front.
TEST_F(ServerUpdateTest, PriorityRules) {
  struct Case {
    const char* name;
    int priority;
  };
  // The fixed names match in any case, so "Knife" gets 40 like "knife", but category names must
  // match exactly: "Pistol Rounds" gets 10 and "pistol rounds" 0. Names are not trimmed either, so
  // "knife " gets 0. A listed weapon stays at 0 even when its name looks like ammunition, as "Gun
  // 9mm" does.
  const Case with_categories[] = {
      {"parachute", 20},
      {"REVIVAL_NECTAR", 30},
      {"vitality_potion", 31},
      {"small_potion", 32},
      {"knife", 40},
      {"Knife", 40},
      {"flail", 41},
      {"machete", 42},
      {"FEET", 42},
      {"Pistol Rounds", 10},
      {"pistol rounds", 0},
      {"pistol", 0},
      {"grenade", 30},
      {"water", 40},
      {"rope", 50},
      {"boom", 30},
      {"both", 10},
      {"Gun 9mm", 0},
      {"Buck SHELL", 10},
      {"cartrigges x", 10},
      {".45 ACP box", 10},
      {"40_S&W", 10},
      {"7.62mm", 10},
      {"stone", 0},
      {"", 0},
      {"knife ", 0},
      // The Kelvin sign lower-cases to a plain k.
      {"\u212aNIFE", 40},
  };
  categorise();
  for (const Case& c : with_categories) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_inventory_preferred_priority(c.name), c.priority);
  }
  const Case without_categories[] = {
      {"knife", 40}, {"stick", 42},   {"Pistol Rounds", 0}, {"grenade", 0},
      {"rope", 0},   {"Gun 9mm", 10}, {"small_potion", 32},
  };
  // Without categories only the name can decide. "Gun 9mm" is no longer a listed weapon and rises
  // to 10 by its calibre, while grenade and rope fall to 0.
  state().invcategories = {};
  for (const Case& c : without_categories) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_inventory_preferred_priority(c.name), c.priority);
  }
}

TEST_F(ServerUpdateTest, SpawnLoadoutTest) {
  categorise();
  struct Case {
    const char* what;
    core::ItemMap received;
    bool spawn;
  };
  const core::ItemMap base = spawn_loadout();
  // Apart from the empty one, each refused row differs from the accepted loadout in one item, so
  // it shows one rule. A parachute may be absent, 0 or 1, and a molotov may come in any number.
  // "9mm box" is in no category and still counts as the ammunition.
  const Case cases[] = {
      {"the loadout", base, true},
      {"parachute 0", with(base, "parachute", 0), true},
      {"parachute 1", with(base, "parachute", 1), true},
      {"molotov at any count", with(base, "molotov_cocktail", 17), true},
      {"ammunition by name alone", with(without(base, "Pistol Rounds"), "9mm box", 50), true},
      {"parachute 2", with(base, "parachute", 2), false},
      {"small_potion 5", with(base, "small_potion", 5), false},
      {"knife 2", with(base, "knife", 2), false},
      {"no revival nectar", without(base, "revival_nectar"), false},
      {"a machete added", with(base, "machete", 1), false},
      {"two non-melee weapons", with(base, "rifle", 1), false},
      {"no weapon", without(base, "pistol"), false},
      {"no ammunition", without(base, "Pistol Rounds"), false},
      {"two ammunitions", with(base, "Y", 1), false},
      {"any further item", with(base, "rope", 1), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(_is_standard_match_spawn_inventory(c.received), c.spawn);
  }
}

TEST_F(ServerUpdateTest, SavedOrderThenPreviousOrderThenDefaultOrder) {
  core.settings().put(KEY, R"(["B", "A"])");
  hold({"C", "A"});
  // The saved order places B and A. The previous order was C, A, but A is already placed, so only
  // C follows. D is known to neither and comes last.
  sync_inventory_from_server(core::ItemMap{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
  EXPECT_EQ(order(), letters("BACD"));
}

TEST_F(ServerUpdateTest, NewItemsFollowInDefaultOrder) {
  categorise();
  hold({"A", "B"});
  sync_inventory_from_server(core::ItemMap{{"B", 1}, {"A", 1}, {"Y", 1}, {"X", 1}});
  // X is listed nowhere (priority 0), Y under "ammos" (10).
  EXPECT_EQ(order(), letters("ABXY"));

  // Equal priorities keep the order received; counts arrive unchanged, zero and below included.
  hold({});
  // Nothing was held, so priorities alone decide: stone and pebble at 0, Y at 10, rope at 50. A
  // count of 0 or -2 does not remove an item.
  sync_inventory_from_server(core::ItemMap{{"rope", 0}, {"Y", -2}, {"stone", 5}, {"pebble", 1}});
  EXPECT_THAT(state().inv.entries(),
              ElementsAre(std::pair<std::string, core::ItemCount>("stone", 5),
                          std::pair<std::string, core::ItemCount>("pebble", 1),
                          std::pair<std::string, core::ItemCount>("Y", -2),
                          std::pair<std::string, core::ItemCount>("rope", 0)));
}

TEST_F(ServerUpdateTest, TheSpawnLoadoutSetsTheSavedOrderAside) {
  categorise();
  core.settings().put(KEY, R"(["flail", "knife"])");
  hold({"flail"});
  const core::ItemMap& stored = sync_inventory_from_server(with(spawn_loadout(), "parachute", 1));
  EXPECT_EQ(&stored, &state().inv);
  // These are the priorities 0, 10, 20, 30, 31, 32, 40 and 41 in turn. The saved or the previous
  // order would have put flail first.
  EXPECT_THAT(order(), ElementsAre("pistol", "Pistol Rounds", "parachute", "revival_nectar",
                                   "vitality_potion", "small_potion", "knife", "flail"));
  // Read-only: no store call at all on this road, and nothing spoken, played or sent.
  EXPECT_THAT(core.calls(), IsEmpty());
  EXPECT_EQ(core.settings().entry(KEY), R"(["flail", "knife"])");
}

TEST_F(ServerUpdateTest, TheUpdateNeverSavesSpeaksPlaysOrSends) {
  hold({"A"});
  sync_inventory_from_server(core::ItemMap{{"B", 1}, {"A", 1}});
  // One question whether an entry exists, and as there is none, not even a read.
  EXPECT_THAT(core.calls(), ElementsAre(std::string("sd.exists(") + KEY + ")"));
}

TEST_F(ServerUpdateTest, FocusIsBroughtIntoRange) {
  struct Case {
    std::int64_t before;
    std::size_t received;
    std::int64_t after;
  };
  // Three items allow 0 to 2, so 7 and 3 both become 2. A negative focus becomes 0, and an empty
  // inventory gives 0 as well, not -1.
  const Case cases[] = {{7, 3, 2}, {3, 3, 2}, {-2, 3, 0}, {1, 3, 1}, {5, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    hold(letters("ABCDEFGH"));
    state().invpos = c.before;
    std::vector<core::ItemEntry> received;
    for (std::size_t i = 0; i < c.received; ++i) received.emplace_back(std::string(1, 'A' + i), 1);
    sync_inventory_from_server(core::ItemMap(received));
    EXPECT_EQ(state().invpos, c.after);
  }
}

TEST_F(ServerUpdateTest, TheSelectionKeepsOnlyItemsStillHeld) {
  hold(letters("ABC"));
  state().inventory_selected_items = letters("CAB");
  sync_inventory_from_server(core::ItemMap{{"A", 1}, {"C", 1}});
  // The selection keeps its own order, C before A, although the inventory now lists A first.
  EXPECT_EQ(state().inventory_selected_items, letters("CA"));
  sync_inventory_from_server(core::ItemMap{});
  EXPECT_EQ(state().inventory_selected_items, std::vector<std::string>{});
}

TEST_F(ServerUpdateTest, TheCurrentInventoryCanBeHandedBackIn) {
  hold(letters("BA"));
  // The argument is the very map being replaced, so the update must not empty or overwrite the
  // stored inventory before it has finished reading.
  sync_inventory_from_server(state().inv);
  EXPECT_EQ(order(), letters("BA"));
}

}  // namespace
}  // namespace inventory::testing
