/*
 * Checks how item counts are changed, read and summed. Each test writes an inventory straight into
 * the shared state, calls one operation and compares the map left behind, including the order of
 * its entries. The limits of the 64-bit count are covered as well, where an overflow must throw
 * instead of wrapping.
 */
#include <cstdint>
#include <limits>

#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

class CountsTest : public InventoryTest {};

// Adding to a held item keeps its place, and a sum of zero or less removes it. A new item is
// stored with whatever amount is given, even 0 or -2.
TEST_F(CountsTest, GiveAddsUpdatesAndRemoves) {
  struct Case {
    const char* what;
    core::ItemMap before;
    std::string item;
    std::int64_t amount;
    core::ItemMap after;
  };
  const Case cases[] = {
      {"first item", {}, "knife", 1, {{"knife", 1}}},
      {"adds in place", {{"a", 1}, {"x", 3}, {"b", 1}}, "x", 2, {{"a", 1}, {"x", 5}, {"b", 1}}},
      {"lowers", {{"x", 3}}, "x", -1, {{"x", 2}}},
      {"removes at zero, later items move up",
       {{"x", 3}, {"a", 1}, {"b", 2}},
       "x",
       -3,
       {{"a", 1}, {"b", 2}}},
      {"removes below zero", {{"x", 3}, {"a", 1}}, "x", -9, {{"a", 1}}},
      {"zero of a new item is stored", {{"a", 1}}, "x", 0, {{"a", 1}, {"x", 0}}},
      {"negative of a new item is stored", {{"a", 1}}, "x", -2, {{"a", 1}, {"x", -2}}},
      {"letter case makes another item", {{"Knife", 1}}, "knife", 1, {{"Knife", 1}, {"knife", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state().inv = c.before;
    state().invpos = 0;
    give(c.item, c.amount);
    EXPECT_EQ(state().inv, c.after);
    EXPECT_EQ(state().invpos, 0);
  }
  // Giving items neither speaks, plays a sound nor sends anything.
  EXPECT_THAT(core.calls(), IsEmpty());
}

TEST_F(CountsTest, GiveRefusesASumPastTheRangeAndKeepsTheInventory) {
  constexpr auto most = std::numeric_limits<std::int64_t>::max();
  constexpr auto least = std::numeric_limits<std::int64_t>::min();
  // Each count sits one step inside its limit, so a change of 2 overflows by one and a change of 1
  // still fits.
  state().inv = core::ItemMap{{"ammo", most - 1}, {"debt", least + 1}};
  const core::ItemMap before = state().inv;
  EXPECT_THROW(give("ammo", 2), CountOverflow);
  EXPECT_THROW(give("debt", -2), CountOverflow);
  EXPECT_EQ(state().inv, before);
  give("ammo", 1);
  EXPECT_EQ(state().inv.count("ammo"), most);
}

TEST_F(CountsTest, GetItemCountReportsAndDropsNegativeCounts) {
  state().inv = core::ItemMap{{"zero", 0}, {"owed", -2}, {"held", 4}};
  EXPECT_EQ(get_item_count("held"), 4);
  EXPECT_EQ(get_item_count("zero"), 0);
  EXPECT_EQ(get_item_count("absent"), 0);
  EXPECT_EQ(get_item_count("owed"), 0);
  // Reading "owed" removed its entry, whereas a count of exactly zero stays.
  EXPECT_THAT(state().inv.entries(), ElementsAre(Pair("zero", 0), Pair("held", 4)));
}

TEST_F(CountsTest, CountTotalItemsSumsTheCounts) {
  EXPECT_EQ(count_total_items(), 0);
  state().inv = core::ItemMap{{"a", 3}, {"b", 0}, {"c", -1}, {"d", 5}};
  // 3 + 0 - 1 + 5: a negative count lowers the total instead of being read as zero.
  EXPECT_EQ(count_total_items(), 7);
  state().inv = core::ItemMap{{"a", std::numeric_limits<std::int64_t>::max()}, {"b", 1}};
  EXPECT_THROW(count_total_items(), CountOverflow);
}

}  // namespace
}  // namespace inventory::testing
