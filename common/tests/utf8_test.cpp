#include "common/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesMalformedBytesAsReplacementCharacters) {
  EXPECT_EQ(common::to_code_points("a\xC3\xA9\xF0\x9F\x98\x80"), U"a\u00E9\U0001F600");
  EXPECT_EQ(common::to_code_points("a\xFF" "b"), U"a\uFFFD" "b");
  EXPECT_EQ(common::to_code_points("\xE2\x82"), U"\uFFFD");  // truncated sequence
  EXPECT_EQ(common::code_point_length("\xF0\x9F\x98\x80x"), 2u);
  EXPECT_FALSE(common::is_valid_utf8("\xC0\x80"));
  EXPECT_TRUE(common::is_valid_utf8("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"));
}

TEST(Utf8, RoundTripsAndRejectsSurrogates) {
  const std::u32string text = U"x\u0645\U00010348";
  EXPECT_EQ(common::to_code_points(common::to_utf8(text)), text);
  EXPECT_EQ(common::to_utf8(char32_t{0xD800}), "\xEF\xBF\xBD");
}

TEST(Utf8, LowerCasingUsesTheFullMapping) {
  EXPECT_EQ(common::to_lower("HeLLo"), "hello");
  EXPECT_EQ(common::to_lower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");  // ÉTÉ
  // U+0130 lower-cases to two code points: i followed by a combining dot above.
  EXPECT_EQ(common::to_lower(std::u32string_view(U"\u0130")), U"i\u0307");
}

TEST(Utf8, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(common::trim("\u3000 a b\t\n"), "a b");
  EXPECT_EQ(common::trim("\xC2\xA0x\xC2\xA0"), "x");  // no-break space
  EXPECT_EQ(common::trim("   "), "");
  EXPECT_EQ(common::trim(std::u32string_view(U"\u2003z\u2003")), U"z");
}

TEST(Utf8, DigitsOfAnyScriptAreDecimalDigits) {
  EXPECT_TRUE(common::is_decimal_digit(U'7'));
  EXPECT_TRUE(common::is_decimal_digit(U'\u0663'));  // Arabic-Indic three
  EXPECT_FALSE(common::is_decimal_digit(U'\u00B2')); // superscript two is not Nd
  EXPECT_FALSE(common::is_decimal_digit(U'x'));
}

}  // namespace
