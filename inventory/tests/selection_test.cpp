/*
 * Checks the list of selected item names that the block moves work on. The list is optional in the
 * state: absent until something first asks for it, then kept in the order of selecting. Toggling
 * works on the focused item and does not remove stale names, while pruning and the query for one
 * name do. Callers that get the list hold the stored one, not a copy.
 */
#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SelectionTest : public InventoryTest {};

TEST_F(SelectionTest, ToggleSelectsAndUnselectsTheFocusedItem) {
  hold(letters("ABC"));
  EXPECT_EQ(state().inventory_selected_items, std::nullopt);
  state().invpos = 0;
  EXPECT_TRUE(toggle_selected_inventory_item());
  state().invpos = 2;
  EXPECT_TRUE(toggle_selected_inventory_item());
  state().invpos = 0;
  EXPECT_TRUE(toggle_selected_inventory_item());
  // A, then A and C, then A is taken out again, which leaves C.
  EXPECT_EQ(state().inventory_selected_items, letters("C"));
  EXPECT_THAT(core.speech().texts(),
              ElementsAre("A selected. 1 selected.", "C selected. 2 selected.",
                          "A unselected. 1 selected."));
}

TEST_F(SelectionTest, ToggleClampsAnOutOfRangeFocusAndStoresIt) {
  struct Case {
    std::int64_t focus;
    const char* toggled;
    std::int64_t stored;
  };
  // A negative focus goes to the first item here; it does not count from the end as in a block
  // move.
  const Case cases[] = {{5, "C", 2}, {-3, "A", 0}, {-1, "A", 0}, {1, "B", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    hold(letters("ABC"));
    // Two rows toggle A. Without the clearing the second would unselect it.
    clear_inventory_selection();
    state().invpos = c.focus;
    EXPECT_TRUE(toggle_selected_inventory_item());
    EXPECT_EQ(state().inventory_selected_items, std::vector<std::string>{c.toggled});
    EXPECT_EQ(state().invpos, c.stored);
  }
}

TEST_F(SelectionTest, ToggleWithAnEmptyInventoryChangesNothing) {
  state().invpos = 4;
  EXPECT_FALSE(toggle_selected_inventory_item());
  EXPECT_THAT(core.speech().texts(), ElementsAre("No items"));
  // The refusal comes before the list is created and before the focus is clamped, so both stay as
  // they were.
  EXPECT_EQ(state().inventory_selected_items, std::nullopt);
  EXPECT_EQ(state().invpos, 4);
}

// The toggle does not prune: names that left the inventory still count in what it says.
TEST_F(SelectionTest, ToggleCountsNamesThatLeftTheInventory) {
  hold(letters("AB"));
  state().inventory_selected_items = letters("XY");
  EXPECT_TRUE(toggle_selected_inventory_item());
  EXPECT_THAT(core.speech().texts(), ElementsAre("A selected. 3 selected."));
  // The query prunes before it answers, so X and Y are gone from the stored list afterwards.
  EXPECT_FALSE(is_inventory_item_selected("X"));
  EXPECT_EQ(state().inventory_selected_items, letters("A"));
}

TEST_F(SelectionTest, PruningDropsAbsentAndRepeatedNamesInOrder) {
  hold(letters("AB"));
  state().inventory_selected_items = letters("BABX");
  // The second B is a repeat and X is not held; the first B keeps its place ahead of A.
  EXPECT_EQ(_prune_inventory_selection(), letters("BA"));
  EXPECT_EQ(state().inventory_selected_items, letters("BA"));
  // An unchanged selection is handed back as the stored list itself.
  EXPECT_EQ(&_prune_inventory_selection(), &*state().inventory_selected_items);
  EXPECT_TRUE(is_inventory_item_selected("A"));
  EXPECT_FALSE(is_inventory_item_selected("a"));
}

TEST_F(SelectionTest, GettingAnAbsentSelectionCreatesItAndClearEmptiesIt) {
  std::vector<std::string>& selection = _get_inventory_selection();
  EXPECT_EQ(&selection, &*state().inventory_selected_items);
  selection.push_back("A");
  EXPECT_EQ(state().inventory_selected_items, letters("A"));
  clear_inventory_selection();
  // Clearing leaves an empty list, not an absent one.
  EXPECT_EQ(state().inventory_selected_items, std::vector<std::string>{});
  EXPECT_THAT(core.calls(), IsEmpty());
}

}  // namespace
}  // namespace inventory::testing
