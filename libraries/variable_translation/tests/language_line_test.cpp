/*
 * Checks how a language line is cut into fields and how placeholders are found in a text.
 * split_line cuts at each "=" not preceded by a backslash, and the placeholder functions recognise
 * the plain "$1" and the marked "${1}" form. Table tests cover the edge cases and name the failing
 * input; the last test looks at the positions and form of single matches.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "variable_translation/variable_translation.h"

namespace variable_translation {
namespace {

using ::testing::ElementsAre;
using Fields = std::vector<std::string>;

struct SplitCase {
  const char* line;
  Fields fields;
};

// A line with n unescaped "=" gives n + 1 fields, so an empty line is one empty field and "=x=" is
// three. Nothing is trimmed, not even a carriage return.
TEST(SplitLine, FieldsAndEscapedEquals) {
  const SplitCase cases[] = {
      {"Hello=Hola", {"Hello", "Hola"}},
      {"", {""}},
      {"=x=", {"", "x", ""}},
      {"a=b=c=d", {"a", "b", "c", "d"}},
      {"1\\=2 $1=uno\\=dos $1", {"1=2 $1", "uno=dos $1"}},
      {"a\\=b", {"a=b"}},
      // No escape for the backslash itself: "\\=" still keeps the "=" inside the field.
      {"a\\\\=b", {"a\\=b"}},
      {"\\==x", {"=", "x"}},
      {"Ready=Listo\r", {"Ready", "Listo\r"}},
      {"\xC3\xA9t\xC3\xA9=summer", {"\xC3\xA9t\xC3\xA9", "summer"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split_line(c.line), c.fields) << "line: " << c.line;
  }
}

struct PlaceholderCase {
  const char* text;
  Fields numbers;
};

TEST(Placeholders, NumbersInOrderWithBothForms) {
  const PlaceholderCase cases[] = {
      {"no placeholders", {}},
      {"$1 killed $2", {"1", "2"}},
      {"$12", {"12"}},              // all digits that follow, never "1" then "2"
      {"$01 and $1", {"01", "1"}},  // numbers are text
      {"${3} y $3", {"3", "3"}},
      {"$1 and $1", {"1", "1"}},
      {"$ $x ${x} ${} ${12 $", {}},  // dollar signs that start neither form
      {"${12 $4", {"4"}},
      {"$$5", {"5"}},
      {"${1}${2}$3x", {"1", "2", "3"}},
      {"cost: $\xD9\xA3", {"\xD9\xA3"}},      // Arabic-Indic digit three
      {"${\xE0\xA5\xA8}", {"\xE0\xA5\xA8"}},  // Devanagari digit two, marked
      {"$\xC2\xB2", {}},                      // superscript two is no decimal digit
  };
  for (const PlaceholderCase& c : cases) {
    EXPECT_EQ(placeholder_numbers(c.text), c.numbers) << "text: " << c.text;
    // Both functions must agree: a text has a placeholder exactly when the list of numbers is not
    // empty.
    EXPECT_EQ(has_placeholder(c.text), !c.numbers.empty()) << "text: " << c.text;
  }
}

TEST(Placeholders, MatchesTellFormAndPosition) {
  const std::vector<PlaceholderMatch> found = find_placeholders("a ${10} b $2");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(placeholder_number(found[0]), "10");
  EXPECT_TRUE(placeholder_is_marked(found[0]));
  // Offsets are half-open: "${10}" fills 2 to 6, so end is 7.
  EXPECT_EQ(found[0].begin, 2u);
  EXPECT_EQ(found[0].end, 7u);
  EXPECT_EQ(placeholder_number(found[1]), "2");
  EXPECT_FALSE(placeholder_is_marked(found[1]));
  EXPECT_EQ(found[1].begin, 10u);
  EXPECT_EQ(found[1].end, 12u);
}

}  // namespace
}  // namespace variable_translation
