#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using corvane::item_name;
using corvane::menu;
using corvane_test::MenuTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One character typed after a pause of `after_ms`; -1 is a pass without a key.
struct Typed {
  int key;
  int after_ms;
};

class SearchTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    fill();
  }

  // Apple, Banana, Blueberry, Bottle, Cherry and the sound entry Boat.ogg, focus on the first,
  // no search state.
  void fill() {
    m.reset(false);
    for (const char* text : {"Apple", "Banana", "Blueberry", "Bottle", "Cherry"}) {
      m.add_item_tts(text, item_name{});
    }
    m.add_item("Boat.ogg", item_name{});
    m.position = 0;
    m.letter_input.clear();
    m.last_letter.clear();
    m.last_letter_count = 0;
    m.last_matching_indices.clear();
  }

  // Types each key in a pass of its own, running the search once per pass; the focus after
  // each key.
  std::vector<int> type(const std::vector<Typed>& keys) {
    std::vector<int> focus;
    for (const Typed& typed : keys) {
      core::testing::InputPass pass{.advance_ms = typed.after_ms};
      if (typed.key >= 0) pass.pressed = {typed.key};
      core.input().script({pass});
      core::process_events();
      m.first_letter_search();
      focus.push_back(m.position);
    }
    return focus;
  }

  menu m;
};

TEST_F(SearchTest, SequencesOfTypedCharacters) {
  struct Case {
    const char* what;
    std::vector<Typed> keys;
    std::vector<int> focus;
  };
  const std::vector<Case> cases = {
      {"the same letter steps through its entries",
       {{'b', 5000}, {'b', 300}, {'b', 300}, {'b', 300}},
       {1, 2, 3, 5}},
      {"and wraps to the first",
       {{'b', 5000}, {'b', 300}, {'b', 300}, {'b', 300}, {'b', 300}},
       {1, 2, 3, 5, 1}},
      {"after a pause the letter still steps on",
       {{'b', 5000}, {'b', 1500}, {'b', 1500}},
       {1, 2, 3}},
      {"a second letter extends the prefix", {{'b', 5000}, {'o', 300}}, {1, 3}},
      {"a prefix matching nothing leaves the focus and keeps growing",
       {{'b', 5000}, {'o', 300}, {'x', 300}, {'a', 300}, {-1, 300}},
       {1, 3, 3, 3, 3}},
      {"a sound entry is found by its file name", {{'b', 5000}, {'o', 300}, {'a', 300}}, {1, 3, 5}},
      {"after a pause the prefix starts anew", {{'b', 5000}, {'o', 300}, {'c', 1001}}, {1, 3, 4}},
      {"exactly the timeout still extends", {{'b', 5000}, {'l', 1000}}, {1, 2}},
      {"upper-case key codes are lowered", {{'C', 5000}}, {4}},
      {"no key, no change", {{-1, 5000}, {-1, 10}}, {0, 0}},
      {"Return is a character like any other", {{'b', 5000}, {core::K_RETURN, 300}}, {1, 1}},
  };
  for (const Case& c : cases) {
    fill();
    EXPECT_EQ(type(c.keys), c.focus) << c.what;
  }
}

TEST_F(SearchTest, AJumpAnnouncesTheEntryAndClearsTheEdge) {
  m.at_edge = true;
  core.clear_calls();
  type({{'c', 5000}});
  EXPECT_FALSE(m.at_edge);
  EXPECT_THAT(core.calls(), ElementsAre("process_events()", "speak(Cherry, pretranslated)"));
  EXPECT_THAT(m.last_matching_indices, ElementsAre(4));

  core.clear_calls();
  type({{'z', 300}});
  EXPECT_THAT(core.calls(), ElementsAre("process_events()"));
  EXPECT_THAT(m.last_matching_indices, IsEmpty());
  EXPECT_EQ(m.letter_input, "cz");
}

TEST_F(SearchTest, MatchesLeftFromEntriesThatAreGoneAreIgnored) {
  type({{'b', 5000}, {'b', 300}});
  // A callback empties the menu and fills it anew, shorter.
  m.reset(false);
  m.add_item_tts("Berry", item_name{});
  m.position = 0;
  EXPECT_THAT(type({{'b', 1500}}), ElementsAre(0));
  EXPECT_THAT(m.last_matching_indices, ElementsAre(0));
}

// Entries are matched by their whole text lower-cased, also outside ASCII, and by the text
// they hold now when a caller changed it after adding them.
TEST_F(SearchTest, EntriesAreFoundByTheirCurrentTextLowerCased) {
  const struct {
    const char* what;
    std::size_t changed;  // the entry whose text becomes `text`
    const char* text;
    int key;
    int focus;
  } cases[] = {
      {"an ASCII text changed", 0, "Zebra", 'z', 0},
      {"a text changed to one outside ASCII", 2, "\u00c9clair", 0xC9, 2},
      {"a text outside ASCII changed to ASCII", 3, "Quince", 'q', 3},
      {"a lowered key finds an upper-case entry", 4, "\u00dcber", 0xFC, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill();
    m.items[3]->text = "\u00d6l";
    type({{0xD6, 5000}});
    m.items[c.changed]->text = c.text;
    m.position = 1;
    EXPECT_THAT(type({{c.key, 5000}}), ElementsAre(c.focus));
  }
}

TEST_F(SearchTest, SettingTheWallClockBackDoesNotHoldThePrefixOpen) {
  type({{'b', 5000}});
  core.clock().advance_wall_clock(-3'600'000);
  EXPECT_THAT(type({{'c', 1500}}), ElementsAre(4));
  EXPECT_EQ(m.letter_input, "c");
}

}  // namespace
