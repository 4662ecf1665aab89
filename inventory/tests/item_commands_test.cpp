/*
 * Tests the commands that act on the focused or a named item: using it, storing it as a favourite,
 * and dropping it with or without an amount. A scripted prompt stands in for the player's typing,
 * and the fake core records what is spoken, played and sent. The amount tests treat the answer as
 * a string of digits, so numbers of any length are compared without overflow. The last tests need
 * no game core: they cover binding the text prompt module and the digit comparison itself.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/speech.h"
#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Makes the speech step throw, to show which effects of a command survive its failure.
class FailingSpeech : public core::Speech {
 public:
  void speak(const std::string&, const core::SpeakOptions&) override {
    throw std::runtime_error("the speech engine stopped");
  }
};

class ItemCommandsTest : public InventoryTest {
 protected:
  // The prompt answers with `answer` and records the titles it was shown.
  void answer_with(std::string answer) {
    // The answer is captured by value because the prompt outlives this call. It also captures the
    // test object, and the fixture's destructor removes the prompt.
    set_prompt([this, answer](const std::string& title) {
      titles.push_back(title);
      return answer;
    });
  }
  std::vector<std::string> titles;
};

TEST_F(ItemCommandsTest, UseItemSendsTheFocusedItem) {
  struct Case {
    const char* held;
    std::int64_t focus;
    std::vector<std::string> calls;
  };
  // With three items 1 is B, -1 is C and -3 is A. The positions 3 and -4 lie just outside both
  // ranges and send nothing, as does an empty inventory.
  const Case cases[] = {
      {"ABC", 1, {"n.send_reliable(0, useitem B, 0)"}},
      {"ABC", -1, {"n.send_reliable(0, useitem C, 0)"}},
      {"ABC", -3, {"n.send_reliable(0, useitem A, 0)"}},
      {"ABC", 3, {}},
      {"ABC", -4, {}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " at " + std::to_string(c.focus));
    hold(letters(c.held));
    state().invpos = c.focus;
    core.clear_calls();
    useitem();
    EXPECT_EQ(core.calls(), c.calls);
  }
  // A failing connection is not reported.
  core.network().fail_sends("gone");
  hold(letters("A"));
  state().invpos = 0;
  EXPECT_NO_THROW(useitem());
}

// One item may fill several slots. Repeating the second slot brings the refusal instead of the
// sound, yet the preferences are written again.
TEST_F(ItemCommandsTest, FavouriteSlotsAreSetOnceEachAndPreferencesAlwaysWritten) {
  hold({"medkit", "rope"});
  state().invpos = 0;
  set_favoriitem();
  set_favoriitem2();
  set_favoriitem2();
  EXPECT_EQ(state().favoriitem, "medkit");
  EXPECT_EQ(state().favoriitem2, "medkit");
  EXPECT_EQ(state().favoriitem3, "");
  EXPECT_THAT(core.calls(),
              ElementsAre("speak(medkit item Added as your favorite item.)",
                          "p.play_stationary(misc53.ogg, false)", "writeprefs()",
                          "speak(medkit item Added as your favorite item.)",
                          "p.play_stationary(misc53.ogg, false)", "writeprefs()",
                          "speak(This item is already your favorite item. Please select another "
                          "item)",
                          "writeprefs()"));
}

TEST_F(ItemCommandsTest, FavouriteWithoutAFocusedItemOnlyWritesPreferences) {
  // Two ways to have no focused item: an empty inventory, and position 5 with two items held.
  for (std::int64_t focus : {0, 5}) {
    hold(focus == 0 ? std::vector<std::string>{} : letters("AB"));
    state().invpos = focus;
    core.clear_calls();
    set_favoriitem3();
    EXPECT_THAT(core.calls(), ElementsAre("writeprefs()"));
    EXPECT_EQ(state().favoriitem3, "");
  }
  // A failing speech leaves the slot stored and still writes the preferences.
  hold(letters("AB"));
  state().invpos = 1;
  core::install_speech(std::make_shared<FailingSpeech>());
  set_favoriitem();
  EXPECT_EQ(state().favoriitem, "B");
  // Two writes come from the loop above and one from this call; clearing the recorded calls does
  // not reset this counter.
  EXPECT_EQ(core.writeprefs_calls(), 3);
  // No speech at all is one more failure of the steps: the same holds.
  core::install_speech(nullptr);
  set_favoriitem2();
  EXPECT_EQ(state().favoriitem2, "B");
  EXPECT_EQ(core.writeprefs_calls(), 4);
}

// Position -1 drops the last item. A name that is passed in goes to the server even when it is not
// held, while position 7 and an empty inventory send nothing.
TEST_F(ItemCommandsTest, DropWithoutAmount) {
  hold(letters("ABC"));
  state().invpos = -1;
  dropitem();
  dropitem("not held");
  state().invpos = 7;
  dropitem();
  hold({});
  dropitem();
  EXPECT_THAT(core.calls(), ElementsAre("n.send_reliable(0, dropitem C, 0)",
                                        "n.send_reliable(0, dropitem not held, 0)"));
}

TEST_F(ItemCommandsTest, AmountAnswers) {
  struct Case {
    std::string answer;
    std::string call;
  };
  const std::string error = "speak(Error, you need to enter a number.)";
  // Five are held, so 5 is accepted and 6 refused. Leading zeros vanish from the command, and
  // decimal digits of other scripts become ASCII ones. 18446744073709551619 is 2^64 + 3: wrapped
  // to 64 bits it would read as 3 and be sent. Signs, spaces, fractions and an empty answer all
  // give the error.
  const Case cases[] = {
      {"3", "n.send_reliable(0, dropitemamount ammo box 3, 0)"},
      {"5", "n.send_reliable(0, dropitemamount ammo box 5, 0)"},
      {"6", "speak(You don't have 6 ammo box!)"},
      {"0", "n.send_reliable(0, dropitemamount ammo box 0, 0)"},
      {"000", "n.send_reliable(0, dropitemamount ammo box 0, 0)"},
      {"004", "n.send_reliable(0, dropitemamount ammo box 4, 0)"},
      {"007", "speak(You don't have 7 ammo box!)"},
      // Arabic-Indic three, fullwidth five, Devanagari zero-four.
      {"\u0663", "n.send_reliable(0, dropitemamount ammo box 3, 0)"},
      {"\uff15", "n.send_reliable(0, dropitemamount ammo box 5, 0)"},
      {"\u0966\u0964", error},
      {"\u0966\u096a", "n.send_reliable(0, dropitemamount ammo box 4, 0)"},
      // Past the 64-bit range: compared as digits, never wrapped.
      {"18446744073709551619", "speak(You don't have 18446744073709551619 ammo box!)"},
      {"00000000000000000000000000000000000000005",
       "n.send_reliable(0, dropitemamount ammo box 5, 0)"},
      {"12345678901234567890123", "speak(You don't have 12345678901234567890123 ammo box!)"},
      {"", error},
      {" 5", error},
      {"5 ", error},
      {"-1", error},
      {"+1", error},
      {"1.5", error},
      {"5a", error},
      {"\u00b2", error},  // superscript two is no decimal digit
      {"\u2164", error},  // Roman numeral five neither
      {"\xff", error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The item is in second place, so using the first entry instead of the focus would show in the
    // title.
    state().inv = core::ItemMap{{"rope", 1}, {"ammo box", 5}};
    state().invpos = 1;
    answer_with(c.answer);
    // The fixture is shared by all rows, so the titles and calls of the previous row must be
    // cleared.
    titles.clear();
    core.clear_calls();
    dropitem("", true);
    EXPECT_THAT(titles, ElementsAre("How many ammo box do you want to drop?"));
    EXPECT_THAT(core.calls(), ElementsAre(c.call));
  }
}

// An item that is not held counts as 0: one is refused, but zero is not more than that and is
// still sent.
TEST_F(ItemCommandsTest, AmountOfAnItemNotHeld) {
  answer_with("1");
  dropitem("ghost", true);
  answer_with("0");
  dropitem("ghost", true);
  EXPECT_THAT(core.calls(), ElementsAre("speak(You don't have 1 ghost!)",
                                        "n.send_reliable(0, dropitemamount ghost 0, 0)"));
}

TEST_F(ItemCommandsTest, ANegativeCountIsReadAfterThePromptAndDropped) {
  state().inv = core::ItemMap{{"debt", -3}};
  answer_with("1");
  dropitem("debt", true);
  EXPECT_THAT(core.speech().texts(), ElementsAre("You don't have 1 debt!"));
  // Looking up the count removes the negative entry, and the refusal then follows from a count of
  // 0.
  EXPECT_TRUE(state().inv.empty());
}

// The prompt runs the game loop, which may replace the inventory while the player types.
TEST_F(ItemCommandsTest, TheInventoryMayChangeWhileThePromptIsOpen) {
  state().inv = core::ItemMap{{"a rather long item name that lives on the heap", 2}};
  state().invpos = 0;
  // The answer 7 exceeds the 2 held at the start but not the 9 held at the end, so it is sent only
  // if the count is read after the prompt returns.
  set_prompt([this](const std::string&) {
    sync_inventory_from_server(core::ItemMap{{"other", 1}});
    state().inv = core::ItemMap{{"a rather long item name that lives on the heap", 9}};
    return std::string("7");
  });
  dropitem("", true);
  EXPECT_THAT(core.network().sent(),
              ElementsAre(core::testing::SentCommand{
                  0, "dropitemamount a rather long item name that lives on the heap 7", 0}));

  // An item name taken from the inventory by the caller survives its replacement too.
  state().inv = core::ItemMap{{"a rather long item name that lives on the heap", 9}};
  set_prompt([this](const std::string&) {
    state().inv = core::ItemMap{};
    return std::string("9");
  });
  // The argument refers to a string inside the inventory, which the prompt empties. The name must
  // therefore be copied before the prompt opens for the message to come out whole.
  dropitem(state().inv.at(0).first, true);
  EXPECT_EQ(core.speech().texts().back(),
            "You don't have 9 a rather long item name that lives on the heap!");
}

TEST(TextPromptBinding, AFolderWithoutThePromptModuleFailsClearly) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / "inventory_no_prompt_module_here";
  // The folder is never created here, so there is nothing to load from it.
  EXPECT_THROW(detail::bind_get_input(empty), PromptUnavailable);
}

TEST(TextPromptBinding, BindsTheBuiltPromptModule) {
  const char* folder = std::getenv("TARNWICK_LIB_DIR");
  // The variable must name the library folder; leaving it unset fails the test rather than
  // skipping it.
  ASSERT_NE(folder, nullptr);
  try {
    EXPECT_NE(detail::bind_get_input(folder), nullptr);
  } catch (const PromptUnavailable& failure) {
    // Only the prompt's own unavailability leads to a skip; any other exception still fails the
    // test.
    GTEST_SKIP() << "the text prompt module is not built with its table yet: " << failure.what();
  }
}

TEST(AmountDigits, CompareWithoutAFixedWidth) {
  struct Case {
    std::int64_t held;
    const char* amount;
    bool fewer;
  };
  // Length counts before digits: as plain text "10" would sort before "5", yet 5 is fewer than 10.
  // A held count of -1 is fewer even than 0. The last amount is one more than a signed 64-bit
  // integer can hold, so it can only be compared as digits.
  const Case cases[] = {
      {5, "5", false},
      {5, "6", true},
      {5, "10", true},
      {10, "9", false},
      {0, "0", false},
      {0, "1", true},
      {-1, "0", true},
      {INT64_MAX, "9223372036854775807", false},
      {INT64_MAX, "9223372036854775808", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::holds_fewer_than(c.held, c.amount), c.fewer) << c.held << " " << c.amount;
  }
}

}  // namespace
}  // namespace inventory::testing
