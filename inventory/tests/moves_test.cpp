/*
 * Checks the three ways of reordering the held items: moving the focused item one place, moving
 * the selected items as a block, and gathering them at the focus. Tables set an order, a selection
 * and a focus, run one move, then compare the order, the focus and what was spoken. Later tests
 * fix the sequence of effects: the new order is stored first, then come speech, sound, network
 * message and the merged save. That sequence decides what survives when one step fails.
 */
#include <functional>

#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The fixture sets neither server nor name here, so both key parts are the default.
class MovesTest : public InventoryTest {
 protected:
  static constexpr const char* KEY = "inventory_order::default::default";
};

enum class Move { single_down, single_up, block_down, block_up, gather };

// Hides the differing signatures behind one bool, so a table row can name its move as data. The
// bool is true when the order changed.
bool run(Move move) {
  switch (move) {
    case Move::single_down:
      return move_selected_inventory_item(1);
    case Move::single_up:
      return move_selected_inventory_item(-1);
    case Move::block_down:
      return move_selected_inventory_items(1);
    case Move::block_up:
      return move_selected_inventory_items(-1);
    case Move::gather:
      return move_selected_inventory_items_to_current();
  }
  return false;
}

TEST_F(MovesTest, WorkedExamples) {
  struct Case {
    Move move;
    const char* selection;
    std::int64_t focus;
    const char* order;  // "" when refused
    std::int64_t new_focus;
    const char* spoken;
  };
  // A block keeps the order of the selection, not that of the inventory: "DC" moved up from ABCDE
  // gives ADCBE. Moving down puts the block behind the item that follows its last member, so "AC"
  // passes D and gives BDACE. In the gather rows the block starts at the focus less the number of
  // selected items at or before it: 2 - 1 = 1 for "AE", 3 - 2 = 1 for "DB".
  const Case cases[] = {
      {Move::single_down, "", 1, "ACBDE", 2, "B: 2."},
      {Move::single_up, "", 0, "", 0, "Already at the top"},
      {Move::block_down, "BC", 0, "ADBCE", 0, "2 selected items moved."},
      {Move::block_down, "AC", 2, "BDACE", 3, "2 selected items moved."},
      {Move::block_up, "DC", 3, "ADCBE", 1, "2 selected items moved."},
      {Move::block_up, "BD", 4, "BDACE", 4, "2 selected items moved."},
      {Move::block_up, "AC", 2, "", 2, "Selected items already at the top"},
      {Move::gather, "AE", 2, "BAECD", 1, "2 selected items moved here."},
      {Move::gather, "DB", 3, "ADBCE", 1, "2 selected items moved here."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selection) + " from " + std::to_string(c.focus));
    hold(letters("ABCDE"));
    state().inventory_selected_items = letters(c.selection);
    state().invpos = c.focus;
    core.clear_calls();
    // An empty order marks a refusal, since no row expects an empty inventory. The order must then
    // still be ABCDE.
    const bool refused = std::string(c.order).empty();

    EXPECT_EQ(run(c.move), !refused);
    EXPECT_EQ(order(), letters(refused ? "ABCDE" : c.order));
    EXPECT_EQ(state().invpos, c.new_focus);
    // This must be fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(core.speech().texts().empty());
    EXPECT_EQ(core.speech().texts().back(), c.spoken);
    // Counts travel with their names.
    for (const auto& [name, count] : state().inv) EXPECT_EQ(count, name[0] - 'A' + 1);
    // A gather that succeeds uses up the selection and leaves an empty list. Block and single
    // moves keep it, so the same block can be moved again.
    if (c.move == Move::gather && !refused) {
      EXPECT_EQ(state().inventory_selected_items, std::vector<std::string>{});
    } else {
      EXPECT_EQ(state().inventory_selected_items, letters(c.selection));
    }
  }
}

TEST_F(MovesTest, RefusalsSpeakAndChangeNothing) {
  struct Case {
    const char* what;
    Move move;
    const char* held;
    const char* selection;
    std::int64_t focus;
    const char* spoken;
  };
  // The text shows which road a block move took. With "XY" selected and only A held, no selected
  // name is left, so the single move answers with "swap with". With A itself selected the block
  // road answers with "move". The rows at 9 and -1 also show that a refused move does not correct
  // the focus.
  const Case cases[] = {
      {"single, one item", Move::single_down, "A", "", 0, "No other items to swap with"},
      {"single, empty", Move::single_up, "", "", 0, "No other items to swap with"},
      {"single down from the last", Move::single_down, "ABC", "", 2, "Already at the bottom"},
      {"single down beyond the last", Move::single_down, "ABC", "", 9, "Already at the bottom"},
      {"single up from below the first", Move::single_up, "ABC", "", -1, "Already at the top"},
      {"block, empty, no selection", Move::block_down, "", "", 0, "No other items to swap with"},
      {"block, one item", Move::block_down, "A", "A", 0, "No other items to move"},
      {"block, selection gone", Move::block_up, "A", "XY", 0, "No other items to swap with"},
      {"block down holding the last", Move::block_down, "ABCDE", "AE", 1,
       "Selected items already at the bottom"},
      {"block up holding the first", Move::block_up, "ABCDE", "DA", 1,
       "Selected items already at the top"},
      {"gather, empty", Move::gather, "", "", 0, "No selected items"},
      {"gather, nothing selected", Move::gather, "AB", "", 0, "No selected items"},
      {"gather, one item", Move::gather, "A", "A", 0, "No other items to move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hold(letters(c.held));
    state().inventory_selected_items = letters(c.selection);
    state().invpos = c.focus;
    core.clear_calls();
    EXPECT_FALSE(run(c.move));
    EXPECT_EQ(order(), letters(c.held));
    EXPECT_EQ(state().invpos, c.focus);
    // The full call list is compared, so a refusal may speak once but must not play, send or touch
    // the store.
    EXPECT_THAT(core.calls(), ElementsAre(std::string("speak(") + c.spoken + ")"));
  }
}

TEST_F(MovesTest, DirectionBelowZeroIsUpAndAnythingElseDown) {
  struct Case {
    int direction;
    const char* order;
  };
  // Focus 1 of three has room on both sides, so the direction shows in the result. Only the sign
  // counts: 7 moves B one place, not seven, and 0 counts as down.
  const Case cases[] = {{0, "ACB"}, {1, "ACB"}, {7, "ACB"}, {-1, "BAC"}, {-5, "BAC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    hold(letters("ABC"));
    state().invpos = 1;
    EXPECT_TRUE(move_selected_inventory_item(c.direction));
    EXPECT_EQ(order(), letters(c.order));
  }
}

TEST_F(MovesTest, OutOfRangeFocusRules) {
  // The single move treats a focus past the end as the last item.
  hold(letters("ABCDE"));
  state().invpos = 9;
  // Focus 9 is taken as index 4, so E changes places with D and the focus becomes 3.
  EXPECT_TRUE(move_selected_inventory_item(-1));
  EXPECT_EQ(order(), letters("ABCED"));
  EXPECT_EQ(state().invpos, 3);

  // The block move counts a negative focus from the end, and the focus follows that item.
  hold(letters("ABCDE"));
  state().inventory_selected_items = letters("BC");
  state().invpos = -1;
  // Here -1 means E. B and C pass A, E stays at index 4, and the focus is stored as 4 instead of
  // -1.
  EXPECT_TRUE(move_selected_inventory_items(-1));
  EXPECT_EQ(order(), letters("BCADE"));
  EXPECT_EQ(state().invpos, 4);

  // A focus outside both ranges makes the first selected name the focus.
  hold(letters("ABCDE"));
  state().inventory_selected_items = letters("CB");
  state().invpos = -6;
  // With five items -5 to 4 are usable, so -6 falls back to C, the first name in the selection.
  // The block C, B lands behind D, which puts C at index 2.
  EXPECT_TRUE(move_selected_inventory_items(1));
  EXPECT_EQ(order(), letters("ADCBE"));
  EXPECT_EQ(state().invpos, 2);

  // The gathering targets the last item for a focus past the end.
  hold(letters("ABCDE"));
  state().inventory_selected_items = letters("A");
  state().invpos = 9;
  // Index 4 less the one selected item before it gives 3, so A lands just in front of E and takes
  // the focus.
  EXPECT_TRUE(move_selected_inventory_items_to_current());
  EXPECT_EQ(order(), letters("BCDAE"));
  EXPECT_EQ(state().invpos, 3);
}

// Neither X nor Y is held, so nothing selected remains and the focused A moves instead of the call
// being refused.
TEST_F(MovesTest, ABlockMoveWithoutASelectionIsTheSingleMove) {
  hold(letters("ABC"));
  state().inventory_selected_items = letters("XY");
  state().invpos = 0;
  EXPECT_TRUE(move_selected_inventory_items(1));
  EXPECT_EQ(order(), letters("BAC"));
  EXPECT_EQ(core.speech().texts().front(), "A: 1.");
}

TEST_F(MovesTest, EachMoveSpeaksPlaysSendsThenSaves) {
  const std::function<bool()> moves[] = {
      [] { return move_selected_inventory_item(1); },
      [] { return move_selected_inventory_items(1); },
      [] { return move_selected_inventory_items_to_current(); },
  };
  // Z is never held. It shows that the save reads the older entry and keeps its names behind the
  // current ones; each round saves Z again, so it is there for the next.
  core.settings().put(KEY, R"(["Z"])");
  for (const auto& move : moves) {
    hold(letters("ABC"));
    state().inventory_selected_items = letters("A");
    state().invpos = 0;
    core.clear_calls();
    EXPECT_TRUE(move());
    const std::vector<std::string> calls = core.calls();
    // Fatal, since the checks below index calls[0] to calls[6].
    ASSERT_EQ(calls.size(), 7u) << ::testing::PrintToString(calls);
    EXPECT_THAT(calls[0], MatchesRegex("speak\\(.+\\)"));
    // The sound number may be any from 1 to 6, so a pattern is matched instead of a fixed text.
    EXPECT_THAT(calls[1], MatchesRegex("p\\.play_stationary\\(category[1-6]\\.ogg, false\\)"));
    EXPECT_THAT(calls[2], MatchesRegex("n\\.send_reliable\\(0, xplay category[1-6], 0\\)"));
    EXPECT_EQ(calls[3], std::string("sd.exists(") + KEY + ")");
    EXPECT_EQ(calls[4], std::string("sd.read(") + KEY + ")");
    std::vector<std::string> saved = order();
    saved.push_back("Z");
    EXPECT_EQ(calls[5],
              std::string("sd.add(") + KEY + ", " + detail::saved_order_json(saved) + ")");
    EXPECT_EQ(calls[6], "sd.save()");
  }
}

// Both ways a send can fail are tried: a network that throws, then no network at all. The second
// move goes on from the first, taking A from index 1 to 2, so BAC becomes BCA. The save comes
// after the send and must still happen.
TEST_F(MovesTest, AFailedSendChangesNothingElse) {
  core.network().fail_sends("connection lost");
  hold(letters("ABC"));
  state().invpos = 0;
  EXPECT_TRUE(move_selected_inventory_item(1));
  EXPECT_EQ(order(), letters("BAC"));
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["B", "A", "C"])");

  core::globals().n = nullptr;
  EXPECT_TRUE(move_selected_inventory_item(1));
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["B", "C", "A"])");
}

TEST_F(MovesTest, AFailedSpeechLeavesTheNewOrderUnsaved) {
  hold(letters("ABC"));
  state().invpos = 0;
  core::install_speech(nullptr);
  // Unlike a failed send, missing speech reaches the caller. Order and focus have already changed
  // by then, while the save, which comes after the speech, is never reached.
  EXPECT_THROW(move_selected_inventory_item(1), core::ServiceMissing);
  EXPECT_EQ(order(), letters("BAC"));
  EXPECT_EQ(state().invpos, 1);
  EXPECT_EQ(core.settings().saves(), 0);
}

TEST_F(MovesTest, AMoveSavesBehindOlderNames) {
  core.settings().put(KEY, R"(["Z", "C", "B", "A"])");
  hold(letters("ABC"));
  state().invpos = 2;
  EXPECT_TRUE(move_selected_inventory_item(-1));
  // C moves above B, giving ACB. Those three names are taken from the current order, and only Z,
  // which is not held, is carried over from the old entry.
  EXPECT_EQ(core.settings().saved_entry(KEY), R"(["A", "C", "B", "Z"])");
}

}  // namespace
}  // namespace inventory::testing
