/*
 * Tests translation from end to end: each test builds rules from a small language text and
 * compares what apply returns for sample messages. Together they pin down which rule wins, how
 * captures are translated in turn, when terms and suffix terms are used, and how text outside
 * ASCII is handled. The sample texts use the line syntax "source=target", with $n for a plain
 * value and ${n} for one that is also looked up among the terms.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "variable_translation/variable_translation.h"

namespace variable_translation {
namespace {

LanguageText text(std::string content) {
  return std::make_shared<const std::string>(std::move(content));
}

struct ApplyCase {
  const char* message;
  // nullopt means that no rule took the message, which differs from an empty string, a valid
  // translation.
  std::optional<std::string> result;
};

void expect_cases(const Rules& rules, std::initializer_list<ApplyCase> cases) {
  for (const ApplyCase& c : cases) {
    // The message is printed because a failure in any case reports this same source line.
    EXPECT_EQ(apply(c.message, rules), c.result) << "message: '" << c.message << "'";
  }
}

// gtest makes a new fixture object for each test, so the rules are built afresh every time.
// build_rules also bypasses the cache that get_rules uses.
class WorkedExample : public ::testing::Test {
 protected:
  std::shared_ptr<const Rules> rules =
      build_rules(text("$1 killed $2=$2 fue eliminado por $1\n"
                       "Match starts in $1.=La partida empieza en $1.\n"
                       "$1 minutes=$1 minutos\n"
                       "$1 picked up ${2}.=$1 recogi\xC3\xB3 ${2}.\n"
                       "medkit=botiqu\xC3\xADn\n"
                       "'s base=s Basis\n"));
};

// Follows values through the steps. In "Match starts in 5 minutes." the capture "5 minutes" is
// itself translated by the unit rule. "medkit" is replaced through ${2} in either case, and "Bob's
// base" has no term of its own, so the suffix term turns "'s base" into "s Basis" and leaves "Bob"
// in front.
TEST_F(WorkedExample, WholeMessagesNestedValuesAndTerms) {
  expect_cases(
      *rules,
      {
          {"Bob killed Ann", "Ann fue eliminado por Bob"},
          {"5 minutes", std::nullopt},  // unit-word rule never takes a whole message
          {"Match starts in 5 minutes.", "La partida empieza en 5 minutos."},
          {"Ann picked up medkit.", "Ann recogi\xC3\xB3 botiqu\xC3\xADn."},
          {"Ann picked up MEDKIT.", "Ann recogi\xC3\xB3 botiqu\xC3\xADn."},
          {"Ann picked up Bob's base.", "Ann recogi\xC3\xB3 Bobs Basis."},
          {"Ann picked up BOB'S BASE.", "Ann recogi\xC3\xB3 BOBs Basis."},
          {"Ann picked up rock.", "Ann recogi\xC3\xB3 rock."},
          {"Bob killed Ann\n", "Ann fue eliminado por Bob"},
          {"Bob killed Ann\n\n", "Ann\n fue eliminado por Bob"},
          {"Soon: Match starts in 5.", std::nullopt},  // anchor present, first piece differs
          {"Match starts in 5 minutes!", std::nullopt},
          {"nothing to see", std::nullopt},
          {"", std::nullopt},
      });
}

// Without terms "medkit" stays as it is, but captures are still translated by the other rules.
TEST_F(WorkedExample, BareRuleListHasNoTerms) {
  const std::vector<detail::Rule>& list = rules->variable_rules;
  // Qualified: a std::vector argument would also bring std::apply in by lookup.
  EXPECT_EQ(variable_translation::apply("Ann picked up medkit.", list),
            "Ann recogi\xC3\xB3 medkit.");
  EXPECT_EQ(variable_translation::apply("Match starts in 5 minutes.", list),
            "La partida empieza en 5 minutos.");
  EXPECT_EQ(variable_translation::apply("5 minutes", list), std::nullopt);
  EXPECT_EQ(variable_translation::apply("Bob killed Ann", std::vector<detail::Rule>()),
            std::nullopt);
  // Depth 1 stands for text inside a capture, where the unit-word rule may take the whole text; at
  // the default depth above it may not.
  EXPECT_EQ(variable_translation::apply("5 minutes", list, 1), "5 minutos");
}

// The result must be the same with and without a matcher, as the matcher just narrows down which
// rules are tried.
TEST_F(WorkedExample, RulesMadeWithoutMatcherFindCandidatesBySubstring) {
  Terms terms;
  terms.insert("medkit", "botiqu\xC3\xADn");
  // The list is copied from rules that are already sorted, longest source first.
  const Rules plain(std::vector<detail::Rule>(rules->variable_rules), std::move(terms));
  EXPECT_EQ(plain.anchor_matcher, nullptr);
  EXPECT_EQ(apply("Ann picked up medkit.", plain), "Ann recogi\xC3\xB3 botiqu\xC3\xADn.");
  EXPECT_EQ(apply("Bob killed Ann", plain), "Ann fue eliminado por Bob");
}

// "$1 killed $2" would also match the first message, with "B with C" as $2. The source with "with
// $3" is tried first because it has 20 code points against 12. The two "hit" sources are equally
// long, so line order decides.
TEST(Apply, LongerRuleWinsThenEarlierLine) {
  auto rules =
      build_rules(text("$1 killed $2=short: $2/$1\n"
                       "$1 killed $2 with $3=long: $1/$2/$3\n"
                       "$1 hit $2=first hit $1 $2\n"
                       "$1 hit $2=second hit $1 $2\n"));
  expect_cases(*rules, {
                           {"A killed B with C", "long: A/B/C"},
                           {"A killed B", "short: B/A"},
                           {"A hit B", "first hit A B"},
                       });
}

// Covers the target side: numbers the source lacks stay as written, a repeated source number keeps
// its last capture ("A and B met" gives "B+B"), and a '$' without digits is plain text. With ${1}
// the apple becomes "manzana", while $1 in the same target leaves it alone.
TEST(Apply, TargetPlaceholders) {
  auto rules =
      build_rules(text("$1 left.=$1 se fue ($2, ${2}).\n"
                       "$1 and $1 met=$1+$1\n"
                       "$1 took ${1} home=${1} / $1\n"
                       "$1 got $2 gold=\n"
                       "$1 paid $2 dollars=$1 pag\xC3\xB3 $2$\n"
                       "$1 says $2 loudly=$1: $2\n"
                       "apple=manzana\n"));
  expect_cases(*rules,
               {
                   {"Bob left.", "Bob se fue ($2, ${2})."},
                   {"A and B met", "B+B"},
                   {"Bob took apple home", "manzana / apple"},
                   {"Bob got 5 gold", ""},  // an empty translation side is a result
                   {"Bob paid 5 dollars", "Bob pag\xC3\xB3 5$"},
                   // Inserted values are literal: their own placeholders are not expanded again.
                   {"$2 says $1 loudly", "$2: $1"},
               });
}

// Sources made of connectors alone are used neither for whole messages nor for captures, whereas
// unit-word sources do work inside captures. That is why "go to Ann" stays and "5 minutes"
// changes.
TEST(Apply, ConnectorAndUnitRulesStayAwayFromWholeMessages) {
  auto rules =
      build_rules(text("$1 to $2=$1 a $2\n"
                       "$1 said $2=$1 dijo $2\n"
                       "$1 minutes=$1 minutos\n"
                       "$1 hours and $2 minutes=$1 horas y $2 minutos\n"));
  expect_cases(
      *rules,
      {
          {"Bob to Ann", std::nullopt},
          {"Bob said go to Ann", "Bob dijo go to Ann"},  // the connector rule skips captures too
          {"Bob said 5 minutes", "Bob dijo 5 minutos"},
          {"2 hours and 5 minutes", std::nullopt},  // unit and connector words only
          {"Bob said 2 hours and 5 minutes", "Bob dijo 2 horas y 5 minutos"},
      });
}

// The message itself is depth 0, so "say", "tell" and "shout" are translated at depths 0, 1 and 2,
// and "whisper" at depth 3 is left as written.
TEST(Apply, NestingStopsAtDepthTwo) {
  auto rules =
      build_rules(text("say $1 please=di $1 por favor\n"
                       "tell $1 now=cuenta $1 ya\n"
                       "shout $1 loud=grita $1 fuerte\n"
                       "whisper $1 softly=susurra $1 suave\n"));
  expect_cases(*rules,
               {
                   {"say tell shout whisper x softly loud now please",
                    "di cuenta grita whisper x softly fuerte ya por favor"},
                   {"say tell shout x loud now please", "di cuenta grita x fuerte ya por favor"},
               });
  EXPECT_EQ(apply("shout x loud", *rules, 2), "grita x fuerte");
  // Starting at depth 2 uses up the last level on "shout", so its capture is inserted
  // untranslated.
  EXPECT_EQ(apply("shout whisper x softly loud", *rules, 2), "grita whisper x softly fuerte");
  // A negative depth must not buy extra levels of nesting: it behaves like 0.
  EXPECT_EQ(apply("shout whisper x softly loud", *rules, -5),
            apply("shout whisper x softly loud", *rules, 0));
}

// The capture "big roja box" first becomes "caja roja grande" through a rule, and that result is
// then found as a term. "Bob's big roja box" does not start with "big ", so no rule applies to it,
// and its own text does not end in the suffix key.
TEST(Apply, NestedTranslationFeedsTheTermLookup) {
  auto rules =
      build_rules(text("$1 found ${2}=$1 encontr\xC3\xB3 ${2}\n"
                       "big $1 box=caja $1 grande\n"
                       "caja roja grande=the red box, translated twice\n"
                       "'s caja roja grande=s rote Kiste\n"));
  expect_cases(*rules,
               {
                   {"Ann found big roja box", "Ann encontr\xC3\xB3 the red box, translated twice"},
                   {"Ann found Bob's big roja box", "Ann encontr\xC3\xB3 Bob's big roja box"},
               });
}

TEST(Apply, SuffixTermsLongestKeyFirstAndCutInCodePoints) {
  // The literal is cut after \x9F because the 'e' that follows would otherwise be read as another
  // hex digit of the escape.
  auto rules =
      build_rules(text("$1 entered ${2}=$1 entr\xC3\xB3 en ${2}\n"
                       "'s base=s Basis\n"
                       "'s big base=s gro\xC3\x9F"
                       "e Basis\n"
                       "'s \xC3\xA9t\xC3\xA9=s Sommer\n"));
  // The name with an umlaut has more bytes than code points, so a cut measured in the wrong unit
  // would damage it. The accented capitals show that suffix keys match without regard to case
  // beyond ASCII, and the last case has nothing in front of the suffix.
  expect_cases(*rules, {
                           {"Ann entered Bob's big base",
                            "Ann entr\xC3\xB3 en Bobs gro\xC3\x9F"
                            "e Basis"},
                           {"Ann entered Bob's base", "Ann entr\xC3\xB3 en Bobs Basis"},
                           {"Ann entered J\xC3\xB6rg's \xC3\x89T\xC3\x89",
                            "Ann entr\xC3\xB3 en J\xC3\xB6rgs Sommer"},
                           {"Ann entered 's base", "Ann entr\xC3\xB3 en s Basis"},
                       });
}

TEST(Apply, MessagesOutsideAsciiAndTheBmp) {
  auto rules =
      build_rules(text("$1 \xE2\x86\x92 $2 won \xF0\x9F\x8E\x89=$2 \xE2\x86\x90 $1 gan\xC3\xB3\n"
                       "\xC3\x89quipe $1 gagne=Team $1 wins\n"));
  // An emoji takes four bytes in UTF-8 but is one code point, so it is captured whole. The last
  // case shows that a rule's literal text, unlike a term key, must match in case.
  expect_cases(*rules, {
                           {"\xF0\x9F\x98\x80 \xE2\x86\x92 \xD0\xAF won \xF0\x9F\x8E\x89",
                            "\xD0\xAF \xE2\x86\x90 \xF0\x9F\x98\x80 gan\xC3\xB3"},
                           {"\xC3\x89quipe \xE2\x82\xAC gagne", "Team \xE2\x82\xAC wins"},
                           {"\xC3\xA9quipe x gagne", std::nullopt},
                       });
  // Malformed bytes in a message never throw; they read as U+FFFD.
  EXPECT_EQ(apply("\xC3\x89quipe \xFF gagne", *rules), "Team \xEF\xBF\xBD wins");
}

}  // namespace
}  // namespace variable_translation
