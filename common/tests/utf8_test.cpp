/*
 * Checks UTF-8 decoding, counting, cutting, encoding, lower-casing and trimming on well-formed and
 * malformed text. The decoding functions must agree on where each code point ends, so one table of
 * cases is walked step by step and compared with the whole-string conversion.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Utf8, DecodesMalformedBytesAsReplacementCharacters) {
  EXPECT_EQ(common::to_code_points("a\xC3\xA9\xF0\x9F\x98\x80"), U"a\u00E9\U0001F600");
  // The literal is split because a hex escape would otherwise take the following "b" as another
  // digit.
  EXPECT_EQ(common::to_code_points("a\xFF"
                                   "b"),
            U"a\uFFFD"
            "b");
  EXPECT_EQ(common::to_code_points("\xE2\x82"), U"\uFFFD");  // truncated sequence
  EXPECT_EQ(common::code_point_length("\xF0\x9F\x98\x80x"), 2u);
  // C0 80 is an overlong form of U+0000, which UTF-8 forbids.
  EXPECT_FALSE(common::is_valid_utf8("\xC0\x80"));
  EXPECT_TRUE(common::is_valid_utf8("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"));
}

// A cut-off sequence counts as one replacement character: E2 82 before "a" gives U+FFFD and "a".
// Bytes that cannot begin or continue a valid sequence count one each, so ED A0 80 gives three.
TEST(Utf8, WalksCodePointsAsTheyAreCounted) {
  struct Case {
    std::string_view text;
    std::u32string code_points;
    std::vector<bool> well_formed;
  };
  const Case cases[] = {
      {"a\xC3\xA9\xF0\x9F\x98\x80", U"a\u00E9\U0001F600", {true, true, true}},
      {"\xE2\x82"
       "a",
       U"\uFFFD"
       "a",
       {false, true}},                                           // truncated before a new character
      {"\xE2\x82\xE2\x82\xAC", U"\uFFFD\u20AC", {false, true}},  // a lead byte is never swallowed
      {"\xC0\x80\xFF", U"\uFFFD\uFFFD\uFFFD", {false, false, false}},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {false, false, false}},  // an encoded surrogate
  };
  for (const Case& c : cases) {
    std::u32string walked;
    std::vector<bool> well_formed;
    // The step comes from decoded.next alone, so the loop ends only if decoding moves forward on
    // malformed bytes too.
    for (std::size_t at = 0; at < c.text.size();) {
      const common::DecodedCodePoint decoded = common::decode_code_point(c.text, at);
      EXPECT_EQ(common::next_code_point(c.text, at), decoded.next);
      walked.push_back(decoded.code_point);
      well_formed.push_back(decoded.well_formed);
      at = decoded.next;
    }
    EXPECT_EQ(walked, c.code_points) << c.text;
    EXPECT_EQ(walked, common::to_code_points(c.text)) << c.text;
    EXPECT_EQ(well_formed, c.well_formed) << c.text;
  }
  EXPECT_EQ(common::first_code_points("a\xC3\xA9\xF0\x9F\x98\x80z", 3),
            "a\xC3\xA9\xF0\x9F\x98\x80");
  // The broken pair E2 82 counts as one code point, yet comes back as its original bytes, not as
  // an encoded U+FFFD.
  EXPECT_EQ(common::first_code_points("\xE2\x82"
                                      "ab",
                                      1),
            "\xE2\x82");
  // A count beyond the end returns the whole text.
  EXPECT_EQ(common::first_code_points("ab", 5), "ab");
}

TEST(Utf8, RoundTripsAndRejectsSurrogates) {
  const std::u32string text = U"x\u0645\U00010348";
  EXPECT_EQ(common::to_code_points(common::to_utf8(text)), text);
  // A lone surrogate has no UTF-8 form, so U+FFFD is written in its place as EF BF BD.
  EXPECT_EQ(common::to_utf8(char32_t{0xD800}), "\xEF\xBF\xBD");
}

TEST(Utf8, LowerCasingUsesTheFullMapping) {
  EXPECT_EQ(common::to_lower("HeLLo"), "hello");
  EXPECT_EQ(common::to_lower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ
  // U+0130 lower-cases to two code points: i followed by a combining dot above.
  EXPECT_EQ(common::to_lower(std::u32string_view(U"\u0130")), U"i\u0307");
}

TEST(Utf8, TrimsUnicodeWhiteSpaceOnly) {
  // Only the ends are trimmed; the space between "a" and "b" stays.
  EXPECT_EQ(common::trim("\u3000 a b\t\n"), "a b");
  EXPECT_EQ(common::trim("\xC2\xA0x\xC2\xA0"), "x");  // no-break space
  EXPECT_EQ(common::trim("   "), "");
  EXPECT_EQ(common::trim(std::u32string_view(U"\u2003z\u2003")), U"z");
}

TEST(Utf8, DigitsOfAnyScriptAreDecimalDigits) {
  EXPECT_TRUE(common::is_decimal_digit(U'7'));
  EXPECT_TRUE(common::is_decimal_digit(U'\u0663'));   // Arabic-Indic three
  EXPECT_FALSE(common::is_decimal_digit(U'\u00B2'));  // superscript two is not Nd
  EXPECT_FALSE(common::is_decimal_digit(U'x'));
}

}  // namespace
