#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "variable_translation/variable_translation.h"

namespace variable_translation {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* WORDS = "this line needs some words of its own, not only placeholders";

std::string uses(int line, const std::string& number) {
  return "line " + std::to_string(line) + ": the translation uses $" + number +
         " but the English side does not have it";
}

std::string words(int line) { return "line " + std::to_string(line) + ": " + WORDS; }

TEST(Validate, ReportsMissingNumbersAndWordlessLinesByLine) {
  const std::string data =
      "Hello=Hola $1\n"                        // 1: no placeholder on the English side
      "# $1 killed $2=$3\n"                    // 2: comment
      "$1=$2=substr\n"                         // 3: not a rule line
      "$1 killed $2=$3 elimin\xC3\xB3 a $2\n"  // 4
      "\n"                                     // 5: blank lines still count
      "$1 hit $2=${3} y $3\n"                  // 6: one text per use, plain form in the text
      "$1 $2=$2 $1\n"                          // 7
      "$1: $2=$1: $2\n"                        // 8
      "$1 $2=$4\n"                             // 9: both faults, numbers first
      "  $1 is ready=$1 listo=vars\r\n"        // 10: trimmed line, so the marker counts here
      "$1 is ready=$5=vars\r\n"                // 11
      "   # $9=$8\n"                           // 12: comment after trimming
      "$01 left=$1 se fue\n";                  // 13: "01" and "1" differ
  EXPECT_THAT(validate(data),
              ElementsAre(uses(4, "3"), uses(6, "3"), uses(6, "3"), words(7), words(8),
                          uses(9, "4"), words(9), uses(11, "5"), uses(13, "1")));
}

TEST(Validate, CleanTextsGiveNothing) {
  EXPECT_THAT(validate(""), IsEmpty());
  EXPECT_THAT(validate("\n\n\n"), IsEmpty());
  EXPECT_THAT(validate("$1 killed $2=$2 fue eliminado por $1\nmedkit=botiqu\xC3\xADn\n"),
              IsEmpty());
  EXPECT_THAT(validate("$1 picked up ${2}.=$1 recogi\xC3\xB3 ${2}."), IsEmpty());
}

}  // namespace
}  // namespace variable_translation
