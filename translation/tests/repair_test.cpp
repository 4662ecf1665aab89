/*
 * Checks how text whose UTF-8 bytes were decoded with the wrong code page is recognised and turned
 * back. The score tests count telltale characters and pairs; the repair tests rely on damaged
 * text, encoded back into the right code page, giving the original UTF-8 bytes. The last test pins
 * the byte tables that both directions rest on. When no repair applies, repair_language_text
 * returns its input and repaired_if_mis_read returns nullopt.
 */
#include "translation/repair.h"

#include <gtest/gtest.h>

#include <string>

#include "translation_test_support.h"

namespace {

using translation::_mojibake_score;
using translation::CodePage;
using translation::repair_language_text;
using translation_test::u8;

// Twelve letters, each two bytes in UTF-8 with lead byte D8 or D9, so a mis-reading turns every
// letter into two characters.
const std::u32string ARABIC =
    U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";

// U+0637 U+00A7 is the byte pair D8 A7, the UTF-8 of U+0627, seen through Windows-1256. U+0637
// alone is an ordinary Arabic letter and must score 0, and a space between U+00E2 and U+20AC
// breaks that pair.
TEST(MojibakeScore, CountsEachMarkerAndNothingElse) {
  struct Case {
    std::u32string text;
    std::size_t score;
  };
  const Case cases[] = {
      {U"", 0},
      {U"plain English = text", 0},
      {ARABIC, 0},
      {U"\u00D8", 1},
      {U"\u00D9", 1},
      {U"\u00C3", 1},
      {U"\u00C2", 1},
      {U"\u00E2\u20AC", 1},
      {U"\u00E2 \u20AC", 0},
      {U"\u00E2", 0},
      {U"\u0637\u00A7", 1},
      {U"\u0637\u00A8", 1},
      {U"\u0638\u201E", 1},
      {U"\u0638\u2026", 1},
      {U"\u0637\u00B9", 1},
      {U"\u0637\u00A9", 1},
      {U"\u0637\u00AA", 0},
      {U"\u0638\u00A7", 0},
      {U"\u0637", 0},
      {U"\u00D8\u00D8\u00C3x\u00C2", 4},
      {U"\u0637\u00A7\u0637\u00A8\u0638\u2026\u00E2\u20AC\u00D9", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_mojibake_score(u8(c.text)), c.score) << u8(c.text);
  }
}

TEST(MojibakeScore, IllFormedBytesNeitherThrowNorHideMarkers) {
  // A stray lead byte decodes alone; the marker after it still counts.
  EXPECT_EQ(_mojibake_score("\xE2\xC3\x98"), 1u);
  // Markers are characters, not raw bytes: a lone C3 is a cut-off sequence, while U+00C3 itself is
  // C3 83.
  EXPECT_EQ(_mojibake_score("\xC3"), 0u);
  EXPECT_EQ(_mojibake_score("\xD8\xB7\xC2"), 0u);
  EXPECT_EQ(_mojibake_score("\x98\xC3\x83\xFF"), 1u);
}

TEST(RepairLanguageText, UndoesOneMisReadingThroughTheRightCodePage) {
  struct Case {
    const char* name;
    std::u32string mis_read;
    std::u32string original;
  };
  // U+0645 is D9 85 in UTF-8. Windows-1256 shows these bytes as U+0638 U+2026, Latin-1 as U+00D9
  // U+0085 and Windows-1252 as U+00D9 U+2026, so each of the first three cases needs its own page
  // to get the bytes back.
  const Case cases[] = {
      {"Arabic read as Windows-1256",
       U"\u0638\u2026\u0637\u00B1\u0637\u00AD\u0637\u00A8\u0637\u00A7 \u0637\u00A8\u0637\u00A7"
       U"\u0638\u201E\u0637\u00B9\u0637\u00A7\u0638\u201E\u0638\u2026",
       ARABIC},
      {"Arabic read as Latin-1, control characters included",
       U"\u00D9\u0085\u00D8\u00B1\u00D8\u00AD\u00D8\u00A8\u00D8\u00A7 \u00D8\u00A8\u00D8\u00A7"
       U"\u00D9\u0084\u00D8\u00B9\u00D8\u00A7\u00D9\u0084\u00D9\u0085",
       ARABIC},
      {"Arabic read as Windows-1252",
       U"\u00D9\u2026\u00D8\u00B1\u00D8\u00AD\u00D8\u00A8\u00D8\u00A7 \u00D8\u00A8\u00D8\u00A7"
       U"\u00D9\u201E\u00D8\u00B9\u00D8\u00A7\u00D9\u201E\u00D9\u2026",
       ARABIC},
      {"French read as Latin-1",
       U"Bonjour \u00C3\u00A0 tous, \u00C3\u00A7a va? \u00C3\u0089l\u00C3\u00A8ve",
       U"Bonjour \u00E0 tous, \u00E7a va? \u00C9l\u00E8ve"},
      {"Punctuation read as Windows-1252", U"It\u00E2\u20AC\u2122s fine \u00E2\u20AC\u201C really",
       U"It\u2019s fine \u2013 really"},
      {"language lines keep their structure",
       U"Hello=\u0637\u00A7\u0637\u00A8\n$1 left=$1 \u0637\u00A9\r\n",
       U"Hello=\u0627\u0628\n$1 left=$1 \u0629\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(repair_language_text(u8(c.mis_read)), u8(c.original)) << c.name;
    EXPECT_EQ(translation::repaired_if_mis_read(u8(c.mis_read)), u8(c.original)) << c.name;
  }
}

TEST(RepairLanguageText, LeavesTextUnchangedWhenNoCodePageDoesBetter) {
  struct Case {
    const char* name;
    std::string text;
  };
  // A positive score alone changes nothing. U+00C3 before "l" encodes to C3 6C, and 6C is no
  // continuation byte, so the name stays as it is.
  const Case cases[] = {
      {"no marker at all", u8(ARABIC) + " and English"},
      {"empty", ""},
      // Correct Arabic letters encode to lone lead bytes, which are no UTF-8.
      {"correct Arabic mixed with mis-read sequences",
       u8(U"\u0628\u0627\u0628 \u0637\u00A8\u0637\u00A7\u0637\u00A8")},
      {"a real name with a marker character", u8(U"\u00C3lvaro and \u00D8ystein")},
      {"characters no code page holds", u8(U"\u00D8 \u65E5\u672C")},
      {"ill-formed bytes", std::string("\xC3\x98\xFF\xC3", 4)},
      {"a lone marker whose bytes are no UTF-8", u8(U"x\u00C3")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(repair_language_text(c.text), c.text) << c.name;
    // Nothing to repair: the caller keeps its own text.
    EXPECT_EQ(translation::repaired_if_mis_read(c.text), std::nullopt) << c.name;
  }
}

// The lines have 25 bytes of Arabic, "=", one to five digits and a newline, 628,890 bytes in all.
TEST(RepairLanguageText, RepairsLargeTextsWhole) {
  std::string original;
  std::u32string mis_read;
  for (int i = 0; i < 20000; ++i) {
    original += u8(ARABIC) + "=" + std::to_string(i) + "\n";
  }
  // Each byte becomes one code point; unsigned char keeps bytes such as D8 from turning negative.
  for (unsigned char byte : original) {
    mis_read.push_back(translation::decode_code_page_byte(byte, CodePage::cp1256));
  }
  EXPECT_EQ(repair_language_text(u8(mis_read)), original);
}

TEST(CodePages, FollowTheMappingTables) {
  using translation::decode_code_page_byte;
  using translation::encode_to_code_page;
  // Unassigned bytes of Windows-1252; their control characters cannot be encoded there.
  for (unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    // U+FFFE marks a byte that has no character in the page.
    EXPECT_EQ(decode_code_page_byte(byte, CodePage::cp1252), U'\uFFFE');
    const std::string control = u8(std::u32string(1, byte));
    EXPECT_FALSE(encode_to_code_page(control, CodePage::cp1252)) << int(byte);
    EXPECT_EQ(encode_to_code_page(control, CodePage::latin_1), std::string(1, char(byte)));
  }
  // Byte 80 is the euro sign in Windows-1252, so the control character U+0080 has no byte there.
  EXPECT_FALSE(encode_to_code_page(u8(U"\u0080"), CodePage::cp1252));
  EXPECT_EQ(encode_to_code_page(u8(U"\u20AC\u0178"), CodePage::cp1252), "\x80\x9F");
  EXPECT_FALSE(encode_to_code_page(u8(U"\u0100"), CodePage::latin_1));
  EXPECT_FALSE(encode_to_code_page(u8(U"\u00D8"), CodePage::cp1256));

  // Every byte of Windows-1256 is assigned, and comes back from its character.
  for (int byte = 0; byte < 256; ++byte) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    const char32_t c = decode_code_page_byte(static_cast<unsigned char>(byte), CodePage::cp1256);
    EXPECT_NE(c, U'\uFFFE') << byte;
    // A full round trip also proves that no two bytes share a character.
    EXPECT_EQ(encode_to_code_page(u8(std::u32string(1, c)), CodePage::cp1256),
              std::string(1, static_cast<char>(byte)));
  }
  EXPECT_EQ(decode_code_page_byte(0xD8, CodePage::cp1256), U'\u0637');
  EXPECT_EQ(decode_code_page_byte(0x84, CodePage::cp1256), U'\u201E');
  EXPECT_EQ(decode_code_page_byte(0x9D, CodePage::cp1256), U'\u200C');
  EXPECT_EQ(decode_code_page_byte(0xFF, CodePage::cp1256), U'\u06D2');
  // The input is read as UTF-8, so a lone FF is refused although Latin-1 does hold U+00FF.
  EXPECT_FALSE(encode_to_code_page("\xFF", CodePage::latin_1));
}

}  // namespace
