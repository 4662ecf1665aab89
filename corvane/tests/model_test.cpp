/*
 * Covers the menu as a data structure, without running or drawing it: how options reach their
 * fields, what adding an entry stores, how entries are looked up, and what a reset clears. Adding
 * fills two lists, the entries and their first letters, and the second can be shorter than the
 * first. The fake core logs the sound pools that menus ask for and supplies the language data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "corvane/errors.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using corvane::item_name;
using corvane::menu;
using corvane::menu_options;
using corvane_test::MenuTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ModelTest = MenuTest;

// A position of -1 means no entry has the focus, and a new menu starts dirty so that its first
// draw is due.
TEST_F(ModelTest, NewMenuStartsEmptyWithItsDefaultsAndAPoolOf25) {
  menu m;
  EXPECT_THAT(core.calls(), ElementsAre("SoundPool(25) -> pool#1"));
  EXPECT_EQ(m.pool, core.sound().pools().at(0));
  EXPECT_TRUE(m.dirty);
  EXPECT_EQ(m.actual_items_fitting_on_screen, 1);
  EXPECT_EQ(m.position, -1);
  EXPECT_EQ(m.return_type, corvane::menu_index);
  EXPECT_TRUE(m.allow_escape);
  EXPECT_TRUE(m.select_with_enter);
  EXPECT_FALSE(m.wrap);
  EXPECT_FALSE(m.pan_sounds);
  EXPECT_EQ(m.input_timeout, 1);
  EXPECT_EQ(m.last_input_time, 0);
  EXPECT_FALSE(m.callback);
  EXPECT_FALSE(m.screen);
  EXPECT_FALSE(m.title.has_value());
}

// An unknown name is reported by set() as false and skipped by named(), while a known name with a
// value of the wrong type throws. The misspelt key below is deliberate.
TEST_F(ModelTest, NamedOptionsSetTheirFieldsAndUnknownNamesAreIgnored) {
  menu_options options = menu_options::named({{"music", std::string("menu.ogg")},
                                              {"wrap", true},
                                              {"return_type", corvane::menu_object},
                                              {"click_sound", std::string("click.ogg")},
                                              {"annouce_position_info", true}});
  menu m(options);
  EXPECT_EQ(m.music, "menu.ogg");
  EXPECT_TRUE(m.wrap);
  EXPECT_EQ(m.return_type, corvane::menu_object);
  EXPECT_EQ(m.click_sound, "click.ogg");
  EXPECT_FALSE(m.announce_position_info);  // the misspelt name changed nothing

  menu_options direct;
  EXPECT_FALSE(direct.set("no_such_option", true));
  EXPECT_TRUE(direct.set("escape_sound", std::string("esc.ogg")));
  EXPECT_EQ(direct.escape_sound, "esc.ogg");
  EXPECT_THROW(direct.set("wrap", std::string("yes")), corvane::option_error);
  EXPECT_THROW(direct.set("music", 3), corvane::option_error);
}

// The empty check looks at the text as given, before stripping: "" adds nothing and leaves dirty
// alone, while blanks become an entry without a letter. Three entries then have two letters, so
// the lists cannot be indexed alike. Lowering works on whole characters: the two bytes of É become
// the two of é.
TEST_F(ModelTest, SpokenEntriesAreStrippedAndTheirFirstLetterLowered) {
  menu m;
  m.dirty = false;
  m.add_item_tts("", item_name{1});
  EXPECT_THAT(m.items, IsEmpty());
  EXPECT_THAT(m.first_letters, IsEmpty());
  EXPECT_FALSE(m.dirty);

  m.add_item_tts("  \tOpen Door  ", item_name{std::string("open")});
  ASSERT_EQ(m.items.size(), 1u);
  EXPECT_EQ(m.items[0]->text, "Open Door");
  EXPECT_EQ(m.items[0]->name, item_name{std::string("open")});
  EXPECT_TRUE(m.items[0]->is_tts);
  EXPECT_TRUE(m.items[0]->enabled);
  EXPECT_THAT(m.first_letters, ElementsAre("o"));
  EXPECT_TRUE(m.dirty);

  m.add_item_tts("\xC3\x89tude", item_name{2}, false);  // "Étude"
  EXPECT_FALSE(m.items[1]->enabled);
  EXPECT_THAT(m.first_letters, ElementsAre("o", "\xC3\xA9"));

  // Blanks only: kept as an entry with an empty text, without a first letter.
  m.add_item_tts("   ", item_name{3});
  ASSERT_EQ(m.items.size(), 3u);
  EXPECT_EQ(m.items[2]->text, "");
  EXPECT_EQ(m.first_letters.size(), 2u);
}

// The language data has no line for the whole sentence, so it is looked up in three pieces, "Bob
// was last active", "2 hours" and "ago.", and rejoined with spaces. First letters come from the
// translated text: j for Jugar, not p for Play.
TEST_F(ModelTest, SpokenEntriesAreTranslatedOnceWithTheirAgeInPieces) {
  core::globals().lang = "xx";
  core::globals().lngdata = std::string(
      "Bob was last active=Bob estuvo activo\n2 hours=2 horas\nago.=hace\n"
      "Play=Jugar\n");
  menu m;
  m.add_item_tts(" Play ", item_name{});
  m.add_item_tts("Bob was last active 2 hours ago.", item_name{});
  EXPECT_EQ(m.items[0]->text, "Jugar");
  EXPECT_EQ(m.items[1]->text, "Bob estuvo activo 2 horas hace");
  EXPECT_THAT(m.first_letters, ElementsAre("j", "b"));
}

// Unlike spoken text, a file name is neither stripped nor dropped when empty. The leading blank
// therefore becomes the first letter, and the empty name adds an entry without one.
TEST_F(ModelTest, SoundEntriesKeepTheFileNameAsGiven) {
  menu m;
  m.add_item(" Menu1.ogg", item_name{}, false);
  m.add_item("Yes.ogg", item_name{});
  m.add_item("", item_name{});
  EXPECT_EQ(m.items[0]->text, " Menu1.ogg");
  EXPECT_FALSE(m.items[0]->is_tts);
  EXPECT_FALSE(m.items[0]->enabled);
  EXPECT_EQ(m.items[2]->text, "");
  EXPECT_THAT(m.first_letters, ElementsAre(" ", "y"));
}

// An index stands for the place index - 1, and a negative place counts back from the end. With
// three entries, 0 gives -1, the last; -2 gives -3, the first; -3 gives -4, out of range. The
// smallest int is included because subtracting 1 from it would overflow.
TEST_F(ModelTest, IndexesCountFromOneAndFromTheEnd) {
  menu m;
  m.add_item_tts("First", item_name{std::string("a")});
  m.add_item_tts("Second", item_name{std::string("b")});
  m.add_item_tts("Third", item_name{std::string("c")});
  struct Case {
    int index;
    const char* name;  // nullptr: out of range
    const char* text;
  };
  const Case cases[] = {
      {1, "a", "First"},        {2, "b", "Second"},
      {3, "c", "Third"},        {0, "c", "Third"},
      {-1, "b", "Second"},      {-2, "a", "First"},
      {4, nullptr, nullptr},    {-3, nullptr, nullptr},
      {1000, nullptr, nullptr}, {-2147483647 - 1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    if (c.name == nullptr) {
      EXPECT_THROW(m.get_item_name(c.index), corvane::item_index_error) << c.index;
      EXPECT_THROW(m.get_item_text(c.index), corvane::item_index_error) << c.index;
    } else {
      EXPECT_EQ(m.get_item_name(c.index), item_name{std::string(c.name)}) << c.index;
      EXPECT_EQ(m.get_item_text(c.index), c.text) << c.index;
    }
  }
  menu empty;
  EXPECT_THROW(empty.get_item_name(0), corvane::item_index_error);
  EXPECT_THROW(empty.get_item_text(1), corvane::item_index_error);

  // What was read stays readable after the entries are gone.
  const item_name& name = m.get_item_name(1);
  const std::string& text = m.get_item_text(1);
  m.reset();
  EXPECT_EQ(name, item_name{std::string("a")});
  EXPECT_EQ(text, "First");
}

TEST_F(ModelTest, ResetKeepsOrRestoresTheOptions) {
  menu m(menu_options::named({{"music", std::string("m.ogg")},
                              {"click_sound", std::string("c.ogg")},
                              {"return_type", corvane::menu_object},
                              {"wrap", true}}));
  int called = 0;
  m.callback = [&](menu&) { ++called; };
  m.add_item_tts("One", item_name{});
  m.position = 0;
  m.title = "Main";
  m.last_intro = "Main";
  m.letter_input = "o";
  // Adding the entry marked the menu dirty; clearing the mark here shows that reset(false) leaves
  // it alone and a full reset sets it.
  m.dirty = false;
  const auto first_pool = m.pool;

  m.reset(false);
  EXPECT_THAT(m.items, IsEmpty());
  EXPECT_THAT(m.first_letters, IsEmpty());
  EXPECT_EQ(m.position, -1);
  EXPECT_EQ(m.music, "m.ogg");
  EXPECT_EQ(m.click_sound, "c.ogg");
  EXPECT_EQ(m.return_type, corvane::menu_object);
  EXPECT_TRUE(m.wrap);
  EXPECT_TRUE(m.callback);
  EXPECT_EQ(m.pool, first_pool);
  EXPECT_EQ(m.letter_input, "o");
  EXPECT_FALSE(m.dirty);

  // The full reset also replaces the pool and empties the typed letters, both of which
  // reset(false) kept.
  m.reset();
  EXPECT_EQ(m.music, "");
  EXPECT_EQ(m.click_sound, "");
  EXPECT_EQ(m.return_type, corvane::menu_index);
  EXPECT_FALSE(m.wrap);
  EXPECT_FALSE(m.callback);
  EXPECT_NE(m.pool, first_pool);
  EXPECT_EQ(m.letter_input, "");
  EXPECT_TRUE(m.dirty);
  // What a run stored stays.
  EXPECT_EQ(m.title, "Main");
  EXPECT_EQ(m.last_intro, "Main");
  EXPECT_EQ(called, 0);
}

}  // namespace
