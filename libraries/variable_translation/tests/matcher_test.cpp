/*
 * Tests two matchers: WholeMessagePattern, which cuts one message into captures around literal
 * pieces, and AnchorMatcher, which reports which of many strings occur in a text. Both face
 * hand-written cases first, then random input checked against a slow but plain reference,
 * backtracking for the one and substring search for the other. Long repetitive inputs make sure
 * that neither the number of possible splits nor the number of occurrences gets out of hand. The
 * closing test compares code_point_order with an ordinary sort. Random tests hand code points
 * straight to the constructors, while the tables go through pattern_of and UTF-8.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {
namespace {

using ::testing::ElementsAre;
using Captures = std::vector<std::string>;

// Compiles through _compile, so a source needs an acceptable anchor as well as a placeholder. A
// refused source is recorded as a failure and an empty pattern is returned, which lets the
// remaining cases run.
WholeMessagePattern pattern_of(std::string_view source) {
  std::optional<detail::Rule> rule = _compile(source, "");
  if (!rule) ADD_FAILURE() << "no rule for " << source;
  return rule ? rule->regex() : WholeMessagePattern({});
}

// An empty optional means no match. Captures follow the order of the placeholders, and a repeated
// number gets an entry each time.
struct MatchCase {
  const char* source;
  const char* message;
  std::optional<Captures> captures;
};

// An earlier capture stops at the first place that lets the next piece follow, so $2 in the first
// case is "B" and $3 takes "C with D". The last piece must reach the end, give or take one final
// line feed; that is why "Ann. Again.." yields "Ann. Again.". When that line feed is the only
// character left for a capture, the capture takes it.
TEST(WholeMessagePattern, ShortestFirstCapturesOverTheWholeMessage) {
  const MatchCase cases[] = {
      {"$1 killed $2 with $3", "A killed B with C with D", Captures{"A", "B", "C with D"}},
      {"$1 killed $2", "Bob killed Ann", Captures{"Bob", "Ann"}},
      {"$1 killed $2", "Bob killed Ann\n", Captures{"Bob", "Ann"}},
      {"$1 killed $2", "Bob killed Ann\n\n", Captures{"Bob", "Ann\n"}},
      {"$1 killed $2", "Bob\nkilled Ann", std::nullopt},
      {"$1 killed $2", "Bob\n killed Ann", Captures{"Bob\n", "Ann"}},  // captures take line feeds
      {"$1 killed $2", "Bob killed ", std::nullopt},  // every capture needs a character
      {"$1 killed $2", " killed Ann", std::nullopt},
      {"$1 killed $2", "Bob killed \n", Captures{"Bob", "\n"}},
      {"$1 killed $2", "Bob Killed Ann", std::nullopt},  // case-sensitive
      {"$1 killed $2", "x killed killed y", Captures{"x", "killed y"}},
      {"$1 killed $2.", "Bob killed Ann. Again.", Captures{"Bob", "Ann. Again"}},
      {"$1 killed $2.", "Bob killed Ann. Again!", std::nullopt},
      {"$1 killed $2.", "Bob killed Ann. Again..", Captures{"Bob", "Ann. Again."}},
      {"$1 killed $2.", "Bob killed Ann.\n", Captures{"Bob", "Ann"}},
      {"Match starts in $1.", "Match starts in 5 minutes.", Captures{"5 minutes"}},
      {"Match starts in $1.", "Match starts in .", std::nullopt},
      {"Match starts in $1.", "Match starts in ..", Captures{"."}},
      {"Match starts in $1.", "The Match starts in 5.", std::nullopt},  // first piece is a prefix
      {"$1 and $1", "A and B", Captures{"A", "B"}},
      {"$1$2 won", "ab won", Captures{"a", "b"}},  // empty middle piece
      {"$1$2 won", "a won", std::nullopt},
      {"<<$1>>", "<<>>>", Captures{">"}},
      {"ab$1ba", "aba", std::nullopt},  // prefix and suffix may not overlap
      {"ab$1ba", "abxba", Captures{"x"}},
      {"\xC3\xA9t\xC3\xA9 $1 \xF0\x9F\x98\x80",
       "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x81 \xF0\x9F\x98\x80",
       Captures{"\xF0\x9F\x98\x81"}},  // one code point suffices
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(pattern_of(c.source).match(std::string_view(c.message)), c.captures)
        << c.source << " against '" << c.message << "'";
  }
}

// Straightforward backtracking over every split, shortest capture first: the behaviour the
// linear matcher must reproduce exactly.
std::optional<std::vector<std::u32string>> reference_match(
    const std::vector<std::u32string>& pieces, const std::u32string& text) {
  if (text.compare(0, pieces[0].size(), pieces[0]) != 0) return std::nullopt;
  std::vector<std::u32string> captures;
  std::function<bool(std::size_t, std::size_t)> from = [&](std::size_t piece,
                                                           std::size_t pos) -> bool {
    // All pieces are placed: the match stands only at the end of the text or just before a single
    // closing line feed.
    if (piece == pieces.size()) {
      return pos == text.size() || (pos + 1 == text.size() && text[pos] == U'\n');
    }
    const std::u32string& literal = pieces[piece];
    // Starting at 1 rules out empty captures, and counting upwards makes the first success the one
    // with the shortest captures.
    for (std::size_t length = 1; pos + length <= text.size(); ++length) {
      const std::size_t next = pos + length;
      if (text.compare(next, literal.size(), literal) != 0 || next + literal.size() > text.size()) {
        continue;
      }
      // Pushed before the recursion and popped when it fails, so captures holds only the path
      // being tried.
      captures.push_back(text.substr(pos, length));
      if (from(piece + 1, next + literal.size())) return true;
      captures.pop_back();
    }
    return false;
  };
  // The first piece is a fixed prefix, checked above, so the search begins with the second piece
  // right behind it.
  if (!from(1, pieces[0].size())) return std::nullopt;
  return captures;
}

TEST(WholeMessagePattern, AgreesWithBacktrackingOnRandomInput) {
  std::mt19937 random(20240611);
  // Two letters and a line feed are enough to make overlapping pieces and the closing line feed
  // rule come up often.
  const std::u32string alphabet = U"ab\n";
  auto random_text = [&](std::size_t max_length) {
    std::u32string out;
    const std::size_t length = random() % (max_length + 1);
    for (std::size_t i = 0; i < length; ++i) out.push_back(alphabet[random() % alphabet.size()]);
    return out;
  };
  int matched = 0;
  for (int round = 0; round < 20000; ++round) {
    // Two to four pieces, so one to three captures. A piece may be empty, and no anchor is
    // demanded here because _compile is bypassed.
    std::vector<std::u32string> pieces(2 + random() % 3);
    for (std::u32string& piece : pieces) piece = random_text(2);
    const WholeMessagePattern pattern(pieces);
    const std::u32string text = random_text(11);
    std::vector<std::u32string_view> captures;
    const bool found = pattern.match(text, captures);
    const auto expected = reference_match(pieces, text);
    ASSERT_EQ(found, expected.has_value()) << "round " << round;
    if (!found) continue;
    ++matched;
    ASSERT_EQ(captures.size(), expected->size());
    for (std::size_t i = 0; i < captures.size(); ++i) {
      ASSERT_EQ(std::u32string(captures[i]), (*expected)[i])
          << "round " << round << " capture " << i;
    }
  }
  EXPECT_GT(matched, 1000);  // the comparison saw plenty of matches, not only refusals
}

TEST(WholeMessagePattern, LongHostileMessagesMatchCorrectly) {
  // Trying each split would mean choosing four of 800 copies of " ab ", more than ten billion
  // ways, before the missing end could be reported.
  const WholeMessagePattern pattern = pattern_of("$1 ab $2 ab $3 ab $4 ab $5 end");
  std::string repeated;
  for (int i = 0; i < 800; ++i) repeated += " ab ";  // 3200 characters of the literal piece
  // The ending never comes: no match.
  EXPECT_EQ(pattern.match(std::string_view("x" + repeated + "x")), std::nullopt);
  // The ending comes last: the first four captures are as short as the pieces allow.
  auto captures = pattern.match(std::string_view("x" + repeated + "y end"));
  ASSERT_TRUE(captures.has_value());
  EXPECT_EQ((*captures)[0], "x");
  // The first piece ends at 5. Using the copy that starts there would leave $2 empty, so the next
  // one at 9 is taken and $2 gets the four characters between.
  EXPECT_EQ((*captures)[1], " ab ");
  EXPECT_EQ((*captures)[3], " ab ");
  // Pieces sit at 1, 9, 17 and 25; the last capture runs from 29 to where " end" starts.
  EXPECT_EQ((*captures)[4].size(), (1u + 3200u + 1u) - 29u);

  // A run of one character against pieces made of it.
  const WholeMessagePattern runs = pattern_of("$1aa$2aa$3aa$4aa$5aab");
  const std::string as(4000, 'a');
  EXPECT_EQ(runs.match(std::string_view(as)), std::nullopt);
  auto run_captures = runs.match(std::string_view(as + "b"));
  ASSERT_TRUE(run_captures.has_value());
  EXPECT_THAT(std::vector<std::string>(run_captures->begin(), run_captures->begin() + 4),
              ElementsAre("a", "a", "a", "a"));
  // Pieces sit at 1, 4, 7 and 10; the last capture runs to the "aa" of the final "aab".
  EXPECT_EQ((*run_captures)[4], std::string(4000 - 12 - 2, 'a'));
}

TEST(AnchorMatcher, ReportsEveryPatternOccurringAnywhere) {
  const detail::AnchorMatcher classic({U"he", U"she", U"his", U"hers"});
  // Indices follow the constructor's order and come back ascending, not by place in the text:
  // "she" starts before "he" in "ushers", yet 0 is listed first.
  EXPECT_THAT(classic.matching_indices(std::string_view("ushers")), ElementsAre(0, 1, 3));
  EXPECT_THAT(classic.matching_indices(std::string_view("ahishers")), ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(classic.matching_indices(std::string_view("")).empty());
  EXPECT_TRUE(classic.matching_indices(std::string_view("HERS")).empty());

  const detail::AnchorMatcher killed({U" killed ", U"killed"});
  EXPECT_THAT(killed.matching_indices(std::string_view("A killed B")), ElementsAre(0, 1));
  EXPECT_THAT(killed.matching_indices(std::string_view("A killedB")), ElementsAre(1));

  // Equal anchors share one node and report both rules.
  const detail::AnchorMatcher equal({U" in ", U" at ", U" in "});
  EXPECT_THAT(equal.matching_indices(std::string_view("5 in 3 in")), ElementsAre(0, 2));

  // Outside the BMP and beyond ASCII at the root.
  const detail::AnchorMatcher wide({U"\U0001F600!", U"\u00E9t\u00E9", U"t\u00E9"});
  EXPECT_THAT(wide.matching_indices(std::string_view("un \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80!")),
              ElementsAre(0, 1, 2));
  // This emoji differs from the one in the anchor only in its last byte, and the "!" alone is no
  // match.
  EXPECT_THAT(wide.matching_indices(std::string_view("\xF0\x9F\x98\x81!")), ElementsAre());
}

// Anchors "aa", "aaa", ... all end at every position of a long run of "a": reported per
// occurrence, they would take 2,000 x 1,000,000 entries (16 GB). Each is reported once.
TEST(AnchorMatcher, NestedAnchorsAgainstALongRunStayBounded) {
  std::vector<std::u32string> anchors;
  // Index i holds the anchor of length i + 2, so the longest, 2001, sits at 1999 and "ab" below
  // gets index 2000.
  for (std::size_t length = 2; length <= 2001; ++length) anchors.emplace_back(length, U'a');
  anchors.emplace_back(U"ab");
  const detail::AnchorMatcher matcher(anchors);
  const std::string run(1000000, 'a');
  const std::vector<std::size_t> found = matcher.matching_indices(std::string_view(run));
  ASSERT_EQ(found.size(), 2000u);
  EXPECT_EQ(found.front(), 0u);
  EXPECT_EQ(found.back(), 1999u);
  // The UTF-8 and the code point overloads must report the same indices.
  EXPECT_EQ(matcher.matching_indices(std::u32string_view(common::to_code_points(run))), found);
  EXPECT_EQ(matcher.matching_indices(std::string_view("aab")), (std::vector<std::size_t>{0, 2000}));
}

TEST(AnchorMatcher, AgreesWithSubstringSearchOnRandomInput) {
  std::mt19937 random(7);
  // These characters take one, two and four bytes in UTF-8, so the byte overload has to keep track
  // of character borders.
  const std::u32string alphabet = U"ab\u00E9\U0001F600";
  auto random_text = [&](std::size_t min_length, std::size_t max_length) {
    std::u32string out;
    const std::size_t length = min_length + random() % (max_length - min_length + 1);
    for (std::size_t i = 0; i < length; ++i) out.push_back(alphabet[random() % alphabet.size()]);
    return out;
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::u32string> patterns(1 + random() % 8);
    for (std::u32string& pattern : patterns) pattern = random_text(0, 4);
    const detail::AnchorMatcher matcher(patterns);
    const std::u32string text = random_text(0, 16);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      // An empty pattern is found at position 0 of any text, even an empty one, so the matcher
      // must report it too.
      if (text.find(patterns[i]) != std::u32string::npos) expected.push_back(i);
    }
    ASSERT_EQ(matcher.matching_indices(std::u32string_view(text)), expected) << "round " << round;
    ASSERT_EQ(matcher.matching_indices(std::string_view(common::to_utf8(text))), expected)
        << "round " << round;
  }
}

// The order the automaton is built from, against a plain sort of the whole patterns: long shared
// beginnings, patterns that begin others, repeats, empty patterns, the character 0 and the
// largest values a sort key holds, and values beyond them, which no key can hold.
TEST(AnchorMatcher, CodePointOrderIsThePlainSortOfThePatterns) {
  struct Alphabet {
    const char* label;
    std::u32string characters;
  };
  // The second and third alphabets are lists of characters; as a plain string literal the second
  // would end at the character 0.
  const Alphabet alphabets[] = {
      {"two letters", U"ab"},
      {"code points", {U'\0', U'a', U'\u00E9', U'\U0001F600', U'\U0010FFFF', char32_t{0x1FFFFE}}},
      {"beyond code points", {U'a', char32_t{0x1FFFFF}, char32_t{0x200000}, char32_t{0xFFFFFFFF}}},
  };
  std::mt19937 random(11);
  for (const Alphabet& alphabet : alphabets) {
    SCOPED_TRACE(alphabet.label);
    auto random_text = [&](std::size_t max_length) {
      std::u32string out(random() % (max_length + 1), U'a');
      for (char32_t& c : out) c = alphabet.characters[random() % alphabet.characters.size()];
      return out;
    };
    for (int round = 0; round < 500; ++round) {
      const std::u32string shared = random_text(10);
      // The list may also be empty, which must give an empty order.
      std::vector<std::u32string> patterns(random() % 40);
      for (std::u32string& pattern : patterns) {
        pattern = (random() % 4 == 0 ? std::u32string() : shared) + random_text(8);
        // About one pattern in eight becomes a copy of the first, which tests how ties are
        // ordered. The address check leaves out the first itself.
        if (random() % 8 == 0 && &pattern != &patterns.front()) pattern = patterns.front();
      }
      std::vector<std::uint32_t> expected(patterns.size());
      std::iota(expected.begin(), expected.end(), 0U);
      // Equal patterns are ordered by index, which leaves exactly one right answer even though
      // std::sort is not stable.
      std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        return patterns[a] != patterns[b] ? patterns[a] < patterns[b] : a < b;
      });
      // The views point into patterns, which must not change until the comparison is done.
      const std::vector<std::u32string_view> views(patterns.begin(), patterns.end());
      ASSERT_EQ(detail::code_point_order(views), expected) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace variable_translation
