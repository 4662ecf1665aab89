#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/rendering.h"
#include "corvane_test_support.h"

namespace {

using corvane::get_wrapped_lines;
using corvane::shared_render_state;
using corvane_test::block_font;
using corvane_test::MenuTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using WrappingTest = MenuTest;

// Every byte is 10 px wide, so a candidate of n bytes is n * 10 px.
TEST_F(WrappingTest, BreaksAtSingleBlanksWhereTheCandidateIsNotNarrowerThanTheWidth) {
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", 100, {" "}},
      {"     ", 100, {" "}},
      {"short", 100, {"short"}},
      {"one two three", 100, {"one two", "three"}},
      // "aaaa bbbbb" is exactly 100 px wide: it does not fit.
      {"aaaa bbbbb", 100, {"aaaa", "bbbbb"}},
      {"aaaa bbbb", 100, {"aaaa bbbb"}},
      {"a b", 30, {"a", "b"}},
      {"a b", 30.5, {"a b"}},  // the width is not rounded
      // A word wider than the width stands alone and is not broken.
      {"abcdefghijklmnop", 50, {"abcdefghijklmnop"}},
      {"abcdefghijklmnop qrstuvwxyzabcdef", 50, {"abcdefghijklmnop", "qrstuvwxyzabcdef"}},
      // Blanks inside a line stay, leading blanks vanish, blanks at a break are stripped.
      {"ab   cd", 100, {"ab   cd"}},
      {"  ab", 100, {"ab"}},
      {"abcd    efgh", 80, {"abcd", "efgh"}},
      // Only the blank splits: a tab is part of the word.
      {"ab\tcd ef", 100, {"ab\tcd ef"}},
  };
  for (const Case& c : cases) {
    block_font font;
    EXPECT_THAT(*get_wrapped_lines(c.text, font, c.width), ElementsAreArray(c.lines))
        << "'" << c.text << "' at " << c.width;
  }
}

TEST_F(WrappingTest, EachTextIsMeasuredOncePerFontHeightAndWidth) {
  block_font font;
  block_font same_height;  // another font of the same height shares the entries
  block_font taller(30);

  get_wrapped_lines("one two three", font, 100);
  const int first_measures = font.measures;
  EXPECT_EQ(first_measures, 3);  // one measurement per word
  const auto again = get_wrapped_lines("one two three", same_height, 100);
  EXPECT_EQ(same_height.measures, 0);
  EXPECT_THAT(*again, ElementsAre("one two", "three"));
  EXPECT_EQ(shared_render_state().WRAPPED_TEXT_CACHE.size(), 1u);

  get_wrapped_lines("one two three", taller, 100);
  get_wrapped_lines("one two three", font, 100.5);
  EXPECT_EQ(taller.measures, 3);
  EXPECT_EQ(font.measures, first_measures + 3);
  EXPECT_EQ(shared_render_state().WRAPPED_TEXT_CACHE.size(), 3u);
}

TEST_F(WrappingTest, TheRealFontKeepsEveryLineButLoneWordsWithinTheWidth) {
  auto font = corvane::open_builtin_font(24);
  const std::string text =
      "The quick brown fox jumps over the lazy dog while the band plays on the deck";
  const double width = 300;
  const auto lines = get_wrapped_lines(text, *font, width);
  ASSERT_GT(lines->size(), 1u);
  std::string joined;
  for (const std::string& line : *lines) {
    EXPECT_LT(font->width_of(line), width) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);
}

}  // namespace
