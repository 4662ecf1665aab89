/*
 * Pins how a list of durations is rebuilt piece by piece, and how a longer text is cut at an
 * anchor so that its tail is rebuilt the same way. The tests in English show the changes of
 * structure alone, because translate returns its input for "en"; the test with a language file
 * adds the translation of the pieces and the cache they share.
 */
#include "translation/duration.h"

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "translation_test_support.h"

namespace {

using translation::translate_duration_suffix;
using translation::translate_text_with_trailing_duration;
using translation_test::TranslationTest;

// UTF-8 for U+0648. It takes the place of a leading "and" together with its blanks, so "and 2
// hours" becomes this letter followed directly by "2 hours".
const std::string WAW = "\xD9\x88";

TEST_F(TranslationTest, DurationListsAreRebuiltPieceByPieceInEnglish) {
  core::globals().lang = "en";
  struct Case {
    std::string text;
    std::string suffix;
    std::string expected;
  };
  // Parts are split at commas, trimmed and joined again with ", ", then one blank and the trimmed
  // suffix follow. "2 hours and 3 minutes" has no comma, so its "and" does not open a part and
  // stays.
  const Case cases[] = {
      {"1 day, and 2 hours ago.", " ago.", "1 day, " + WAW + "2 hours ago."},
      {" 1 day ,   3 hours   ago.", " ago.", "1 day, 3 hours ago."},
      {"1 day, AND 2 hours ago.", " ago.", "1 day, " + WAW + "2 hours ago."},
      {"1 day, and  2 hours ago.", " ago.", "1 day, " + WAW + "2 hours ago."},
      {"1 day, and ago.", " ago.", "1 day, and ago."},  // the word alone has no blank after it
      {"2 hours and 3 minutes ago.", " ago.", "2 hours and 3 minutes ago."},
      {" ago.", " ago.", " ago."},          // one empty part, a blank, the suffix
      {"1 day ago", " ago.", "1 day ago"},  // not ending in the suffix: the whole text
      {"1 day AGO.", " ago.", "1 day AGO."},
      {"a, b", "", "a, b "},  // an empty suffix: every text ends in it
      {"5 minutes left", " left", "5 minutes left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate_duration_suffix(c.text, c.suffix), c.expected) << c.text;
  }
  EXPECT_EQ(translate_duration_suffix("1 day, and 2 hours ago."), "1 day, " + WAW + "2 hours ago.");
}

TEST_F(TranslationTest, DurationPiecesAreTranslatedAndCachedApart) {
  set_language_file(
      "1 day=1 d\xC3\xAD"
      "a\n"
      "2 hours=2 horas\n"
      "ago.=hace\n"
      "was last active=estuvo activo por \xC3\xBAltima vez\n"
      "Bob was last active=Bob estuvo activo\n");
  // The suffix is looked up without its blank, as "ago.", which is why the file's line for it has
  // none.
  EXPECT_EQ(translate_duration_suffix("1 day, and 2 hours ago."),
            "1 d\xC3\xAD"
            "a, " +
                WAW + "2 horas hace");
  auto& cache = core::globals().transcache;
  EXPECT_EQ(cache.find("1 day"),
            "1 d\xC3\xAD"
            "a");
  EXPECT_EQ(cache.find("2 hours"), "2 horas");
  EXPECT_EQ(cache.find("ago."), "hace");
  // Only the pieces pass through translate, so the assembled phrase is not a cache key.
  EXPECT_FALSE(cache.contains("1 day, and 2 hours ago."));

  // The text up to the end of the anchor is translated as one piece, so the rule for the longer
  // "Bob was last active" applies.
  EXPECT_EQ(
      translate_text_with_trailing_duration("Bob was last active 2 hours ago.", "was last active"),
      "Bob estuvo activo 2 horas hace");
}

TEST_F(TranslationTest, TrailingDurationCutsAfterTheFirstAnchor) {
  core::globals().lang = "en";
  struct Case {
    std::string text;
    std::string anchor;
    std::string suffix;
    std::string expected;
  };
  // Exactly one blank joins the two halves: three shrink to one, and "active1 day" gains one. An
  // empty anchor is found at position 0, so the first half is empty and the result opens with that
  // blank.
  const Case cases[] = {
      {"Bob was last active   1 day, and 2 hours ago.", "was last active", " ago.",
       "Bob was last active 1 day, " + WAW + "2 hours ago."},
      {"Bob 2 hours ago.", "was last active", " ago.", "Bob 2 hours ago."},  // no anchor
      {"Bob was last active recently", "was last active", " ago.",
       "Bob was last active recently"},  // no suffix
      {"x A 1 day A 2 hours ago.", "A", " ago.", "x A 1 day A 2 hours ago."},
      {"x A 1 day, A 2 hours ago.", "A", " ago.", "x A 1 day, A 2 hours ago."},
      {"  x active1 day ago.", "active", " ago.", "  x active 1 day ago."},
      {"1 day ago.", "", " ago.", " 1 day ago."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate_text_with_trailing_duration(c.text, c.anchor, c.suffix), c.expected)
        << c.text;
  }
}

}  // namespace
