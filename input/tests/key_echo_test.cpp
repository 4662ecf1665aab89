/*
 * Checks the text that input_box_speak gives back for a typed character. Punctuation, symbols and
 * the blank of printable ASCII come back as spoken names, while other text comes back as it went
 * in. One test sweeps the printable range and collects the names, a second compares exact
 * spellings from a table, and a third feeds letters, multi-byte characters, control characters and
 * longer strings.
 */
#include "key_echo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(KeyEcho, NamesTheBlankAndEveryPunctuationAndSymbolOfPrintableAscii) {
  std::set<std::string> names;
  for (char c = ' '; c <= '~'; ++c) {
    const bool is_letter_or_digit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const std::string character(1, c);
    const std::string spoken = input::input_box_speak(character);
    if (is_letter_or_digit) {
      EXPECT_EQ(spoken, character);
    } else {
      EXPECT_NE(spoken, character) << "no name for '" << c << "'";
      names.insert(spoken);
    }
  }
  // Codes 32 to 126 are 95 characters; less 52 letters and 10 digits, 33 remain. A set drops
  // duplicates, so a shared name would make it smaller.
  EXPECT_EQ(names.size(), 33u) << "two characters share a name";
}

TEST(KeyEcho, SpellsTheNamesAsTheGameDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {" ", "Space"},   {"@", "At"},         {"^", "Carret"},      {"~", "Tilda"},
      {"\"", "Quote"},  {"\\", "Backslash"}, {"`", "Grave"},       {"#", "Number"},
      {"'", "Tick"},    {"(", "Left Paren"}, {"}", "Right Brace"}, {"?", "Question Mark"},
      {"$", "Dollars"}, {";", "Semi"},       {"|", "Bar"},
  };
  for (const auto& [character, name] : cases) {
    EXPECT_EQ(input::input_box_speak(character), name) << character;
  }
}

TEST(KeyEcho, GivesEveryOtherTextBackUnchanged) {
  // Texts such as " ." and "@x" begin with a named character but must not be named: the whole text
  // has to match.
  const std::string unchanged[] = {
      "a",
      "Z",
      "7",
      "\xC3\xA9" /* é */,
      "\xE2\x82\xAC" /* € */,
      "\xF0\x9F\x98\x80" /* emoji */,
      "",
      "..",
      " .",
      "@x",
      "\t",
      "\n",
      std::string(1, '\0'),
  };
  for (const std::string& text : unchanged) {
    EXPECT_EQ(input::input_box_speak(text), text);
  }
}

}  // namespace
