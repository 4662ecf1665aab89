/*
 * Checks how language text becomes a Rules record and how that record is shared. Most tests pass a
 * small literal text through text() to build_rules and read the terms, variable rules, suffix
 * terms and anchor matcher it produced; the flag and anchor tests call _compile on one source,
 * where a refused source shows as an empty optional. A randomized test works out the expected
 * terms line by line with split_line and has_placeholder and compares them with build_rules. The
 * GetRules tests compare the returned pointers too, because that cache goes by text instance and
 * not by content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Makes a new instance on each call, even for equal content; the cache tests depend on that.
LanguageText text(std::string content) {
  return std::make_shared<const std::string>(std::move(content));
}

// Copies the terms in iteration order, so a comparison covers their order as well as their
// content.
std::vector<std::pair<std::string, std::string>> term_list(const Rules& rules) {
  return {rules.terms.begin(), rules.terms.end()};
}

std::vector<std::string> sources(const Rules& rules) {
  std::vector<std::string> out;
  for (const detail::Rule& rule : rules.variable_rules) out.push_back(rule.source());
  return out;
}

// "HELLO" lowers to the "hello" already present, so "Salut" is dropped, while " Hello " keeps its
// spaces and is a key of its own. Only the line feed ends a line, which leaves the carriage return
// in the value. Lower-casing reaches beyond ASCII.
TEST(BuildRules, TermsKeepFirstKeyUntrimmedAndInOrder) {
  auto rules =
      build_rules(text("Hello=Hola\n"
                       " Hello =Hola \n"
                       "HELLO=Salut\n"
                       "Bye=Adi\xC3\xB3s\r\n"
                       "\xC3\x89T\xC3\x89=summer\n"
                       "Zebra=Cebra"));
  EXPECT_THAT(
      term_list(*rules),
      ElementsAre(Pair("hello", "Hola"), Pair(" hello ", "Hola "), Pair("bye", "Adi\xC3\xB3s\r"),
                  Pair("\xC3\xA9t\xC3\xA9", "summer"), Pair("zebra", "Cebra")));
  ASSERT_NE(rules->terms.find("hello"), nullptr);
  EXPECT_EQ(*rules->terms.find("hello"), "Hola");
  EXPECT_EQ(rules->terms.find("Hello"), nullptr);  // keys are looked up lower-cased
  EXPECT_EQ(rules->terms.size(), 5u);
  EXPECT_TRUE(rules->variable_rules.empty());
  EXPECT_EQ(rules->anchor_matcher, nullptr);
}

// A line counts with exactly two fields, or with a third that is exactly "vars"; "vars\r"
// therefore fails. A placeholder line whose anchor is refused does not fall back to being a term.
TEST(BuildRules, LineShapesThatAreIgnored) {
  auto rules = build_rules(
      text("a=b=c\n"
           "a=b=c=d\n"
           "only one field\n"
           "Ready=Listo=vars\n"            // marker line without placeholder: neither rule nor term
           "$1 is done=$1 listo=vars\r\n"  // marker is not exactly "vars"
           "$1=$2=substr\n"
           "=empty English\n"
           "$1: $2=$1: $2\n"  // anchor ":" too short: no rule and no term
           "$1 $2=$2 $1\n"
           "$1 - $2=x\n"
           "\n"));
  EXPECT_TRUE(rules->variable_rules.empty());
  EXPECT_EQ(rules->terms.size(), 0u);
  EXPECT_TRUE(rules->suffix_terms.empty());
}

// Escapes are resolved and outer spaces dropped before the fields are stored, so "1\=2 $1" is
// found as "1=2 $1".
TEST(BuildRules, RuleFieldsFromTrimmedSides) {
  auto rules =
      build_rules(text("$1 killed $2=$2 fue matado por $1\n"
                       "  $1 died  = $1 muri\xC3\xB3 \n"
                       "1\\=2 $1=uno\\=dos $1\n"
                       "$1 is ready=$1 est\xC3\xA1 listo=vars\n"
                       "$1 ab $2 cd $3=x\n"
                       "$1 in $2=$1 en $2\n"));
  ASSERT_EQ(rules->variable_rules.size(), 6u);
  EXPECT_EQ(rules->terms.size(), 0u);
  ASSERT_NE(rules->anchor_matcher, nullptr);

  // Looks rules up by source because the record orders them by length, not by line. ADD_FAILURE
  // does not leave the lambda, so a reference must still be returned; the size assertion above
  // makes sure front() exists.
  auto find = [&](const std::string& source) -> const detail::Rule& {
    for (const detail::Rule& rule : rules->variable_rules) {
      if (rule.source() == source) return rule;
    }
    ADD_FAILURE() << "no rule " << source;
    return rules->variable_rules.front();
  };
  const detail::Rule& killed = find("$1 killed $2");
  EXPECT_THAT(killed.variables(), ElementsAre("1", "2"));
  EXPECT_EQ(killed.anchor(), " killed ");
  EXPECT_EQ(killed.target(), "$2 fue matado por $1");

  EXPECT_EQ(find("$1 died").target(), "$1 muri\xC3\xB3");
  EXPECT_EQ(find("1=2 $1").target(), "uno=dos $1");
  EXPECT_EQ(find("1=2 $1").anchor(), "1=2 ");
  EXPECT_EQ(find("$1 is ready").target(), "$1 est\xC3\xA1 listo");
  EXPECT_EQ(find("$1 ab $2 cd $3").anchor(), " ab ");  // first of two longest pieces
  // The anchor keeps its spaces; only the minimum length is judged on the trimmed text, here the
  // two characters "in".
  EXPECT_EQ(find("$1 in $2").anchor(), " in ");
}

TEST(BuildRules, LongestSourceFirstThenLineOrderInCodePoints) {
  // Lengths in code points: 12, 20, 11 (16 bytes), 12, 11, 10 (22 bytes), 9.
  auto rules =
      build_rules(text("$1 killed $2=a\n"
                       "$1 killed $2 with $3=b\n"
                       "$1 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 $2=c\n"
                       "$1 ate it $2=d\n"
                       "$1 has a $2=e\n"
                       "$1 \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80 $2=f\n"
                       "$1 hit $2=g\n"));
  // Counted in bytes, the emoji source would come first with 22 and the accented one third with
  // 16. The ties at 12 and at 11 keep their line order.
  EXPECT_THAT(sources(*rules),
              ElementsAre("$1 killed $2 with $3", "$1 killed $2", "$1 ate it $2",
                          "$1 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 $2", "$1 has a $2",
                          "$1 \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80 $2",
                          "$1 hit $2"));
}

// Words are runs of ASCII letters, compared without regard to case. Connectors alone, or no word
// at all, set both flags; a unit such as "minutes" leaves only fragment_only set; one other word
// clears both.
TEST(BuildRules, RuleFlagsFollowTheWordsOfTheSource) {
  struct Case {
    const char* source;
    bool fragment_only;
    bool function_word_only;
  };
  const Case cases[] = {
      {"$1 to $2", true, true},
      {"$1 minutes", true, false},
      {"$1 Minutes and $2 SECONDS", true, false},
      {"$1 killed $2", false, false},
      {"$1 -- $2", true, true},                      // no word at all
      {"$1 don't $2", false, false},                 // "don" and "t"
      {"$1 is $2's", false, false},                  // "s" is no connector
      {"$1 an$2d", false, false},                    // the placeholder splits "an" from "d"
      {"$1 \xC3\xA9t\xC3\xA9 at $2", false, false},  // "t" between non-ASCII letters
      {"$1 at\xC3\xA9 $2", true, true},              // non-ASCII letters separate words
  };
  for (const Case& c : cases) {
    // The target is the same filler in each case, so a difference in the flags can only come from
    // the source.
    std::optional<detail::Rule> rule = _compile(c.source, "x");
    ASSERT_TRUE(rule.has_value()) << c.source;
    EXPECT_EQ(rule->fragment_only(), c.fragment_only) << c.source;
    EXPECT_EQ(rule->function_word_only(), c.function_word_only) << c.source;
  }
}

// Length is counted in code points after trimming: ": " leaves one character and is refused, " in
// " leaves two and passes. A text without a placeholder gives no rule however long it is.
TEST(Compile, AnchorMustHoldTwoCharactersOnceTrimmed) {
  EXPECT_FALSE(_compile("$1 $2", "x"));
  EXPECT_FALSE(_compile("$1: $2", "x"));
  EXPECT_FALSE(_compile("$1 - $2", "x"));
  EXPECT_FALSE(_compile("$1\xE3\x80\x80\xC3\xA9\xE3\x80\x80$2", "x"));  // ideographic spaces trim
  EXPECT_FALSE(_compile("$1$2", "x"));
  EXPECT_FALSE(_compile("no placeholder", "x"));
  EXPECT_TRUE(_compile("$1 in $2", "x"));
  EXPECT_TRUE(_compile("$1\xC3\xA9\xC3\xA9", "x"));  // two code points, four bytes
  EXPECT_TRUE(_compile("$1\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "x"));
  EXPECT_FALSE(_compile("$1\xF0\x9F\x98\x80", "x"));  // one code point outside the BMP
}

TEST(BuildRules, SuffixTermsLongestKeyFirst) {
  // The "gro\xC3\x9F" literal is broken off before the "e" because a hex escape takes in every hex
  // digit that follows it.
  auto rules =
      build_rules(text("'s base='s Basis\n"
                       "medkit=botiqu\xC3\xADn\n"
                       "'s big base=s gro\xC3\x9F"
                       "e Basis\n"
                       "'S CAR=s Auto\n"
                       "'s bot=s Bot\n"
                       "x's base=no\n"));
  // The prefix is tested on the lowered key, so "'S CAR" qualifies, and it must open the key, so
  // "x's base" does not. Key lengths are 11, 7, 6 and 6; the last two keep their line order.
  EXPECT_THAT(rules->suffix_terms, ElementsAre(Pair("'s big base",
                                                    "s gro\xC3\x9F"
                                                    "e Basis"),
                                               Pair("'s base", "'s Basis"),
                                               Pair("'s car", "s Auto"), Pair("'s bot", "s Bot")));
}

// Long files of repeated keys, read the plain way: every line split on its own, the first value
// of a lower-cased key kept, terms in order of first appearance, "'s " terms longest first.
// Repeats come near and far apart, in other letter cases, outside ASCII and behind "\=".
TEST(BuildRules, ManyTermsAgreeWithReadingEachLineOnItsOwn) {
  const std::vector<std::string> keys = {"Door",
                                         "DOOR",
                                         "door",
                                         "\xC3\x89t\xC3\xA9",
                                         "\xC3\xA9T\xC3\xA9",
                                         "'s Gate",
                                         "'S gate",
                                         "a\\=b",
                                         "A\\=B",
                                         "gold",
                                         "$1 x",
                                         "'s \xC3\x89"};
  // A fixed seed with plain remainders, instead of a library distribution, gives the same texts on
  // every platform.
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::string data;
    const int lines = 1 + static_cast<int>(random() % 80);
    for (int i = 0; i < lines; ++i) {
      std::string key = keys[random() % keys.size()];
      if (random() % 3 == 0) key += std::to_string(random() % 20);
      // The line number in the value makes each value unique, so a later duplicate that replaced
      // the first would show up. About one line in ten gets a third field and so is no term.
      data += key + "=v" + std::to_string(i) + (random() % 10 == 0 ? "=vars" : "") + "\n";
    }

    std::vector<std::pair<std::string, std::string>> expected_terms;
    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> suffixes;
    for (std::size_t start = 0; start < data.size();) {
      // Each generated line ends in a line feed, so find succeeds and start finally lands exactly
      // on data.size().
      const std::size_t end = data.find('\n', start);
      const std::vector<std::string> fields = split_line(data.substr(start, end - start));
      start = end + 1;
      // A key with a placeholder is never a term, whether or not it compiles to a rule: "$1 x" is
      // too short for one, "$1 x7" is not.
      if (fields.size() != 2 || has_placeholder(fields[0])) continue;
      const std::string key = common::to_lower(fields[0]);
      if (std::any_of(expected_terms.begin(), expected_terms.end(),
                      [&](const auto& term) { return term.first == key; })) {
        continue;
      }
      expected_terms.emplace_back(key, fields[1]);
      if (key.starts_with("'s ")) {
        suffixes.push_back({common::code_point_length(key), {key, fields[1]}});
      }
    }
    // The sort has to be stable, since keys of equal length must stay in order of first
    // appearance.
    std::stable_sort(suffixes.begin(), suffixes.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Rules::SuffixTerms expected_suffixes;
    for (const auto& suffix : suffixes) expected_suffixes.push_back(suffix.second);

    const auto rules = build_rules(text(data));
    ASSERT_EQ(term_list(*rules), expected_terms) << data;
    ASSERT_EQ(rules->suffix_terms, expected_suffixes) << data;
    for (const auto& [key, value] : expected_terms) {
      ASSERT_NE(rules->terms.find(key), nullptr) << key;
      EXPECT_EQ(*rules->terms.find(key), value);
    }
  }
}

TEST(BuildRules, EmptyOrAbsentTextGivesNothing) {
  // Covers a null pointer, an empty text and blank lines. The record then has no anchor matcher,
  // and apply must cope with that.
  for (const LanguageText& data : {LanguageText(), text(""), text("\n\n\n")}) {
    auto rules = build_rules(data);
    EXPECT_TRUE(rules->variable_rules.empty());
    EXPECT_EQ(rules->terms.size(), 0u);
    EXPECT_EQ(rules->anchor_matcher, nullptr);
    EXPECT_TRUE(rules->suffix_terms.empty());
    EXPECT_EQ(apply("anything", *rules), std::nullopt);
  }
}

TEST(GetRules, CachesByInstanceNotContent) {
  const LanguageText first = text("$1 killed $2=$2 por $1\nHello=Hola");
  const LanguageText copy = text(*first);
  auto a = get_rules(first);
  auto b = get_rules(first);
  EXPECT_EQ(a, b);
  auto c = get_rules(copy);
  // The record in a is still held here, so a newly built one cannot reuse its address; different
  // pointers therefore mean a second compile.
  EXPECT_NE(c, a);
  EXPECT_EQ(c->terms.size(), 1u);
  // One entry only: going back compiles again, and the old record stays usable.
  auto d = get_rules(first);
  EXPECT_NE(d, a);
  // The cache has dropped this record by now; the caller's shared pointer alone keeps it alive.
  EXPECT_EQ(apply("Bob killed Ann", *a), "Ann por Bob");
  EXPECT_EQ(get_rules(first), d);

  auto none = get_rules(nullptr);
  EXPECT_TRUE(none->variable_rules.empty());
  // A null text is cached like any other instance, so the second call returns the same record.
  EXPECT_EQ(get_rules(nullptr), none);
}

TEST(GetRules, ManyThreadsSeeOneRecordPerInstance) {
  const LanguageText shared_text = text("$1 killed $2=$2 por $1\n");
  constexpr int THREADS = 8;
  std::vector<std::shared_ptr<const Rules>> seen(THREADS);
  // Threads only raise this flag, and the main thread asserts on it after the joins.
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    // t is captured by value because the loop variable changes while the threads run. Everything
    // else is captured by reference and must outlive the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Other instances interleave, so the cache keeps moving under the readers.
        auto own = get_rules(t % 2 == 0 ? shared_text : text("$1 ate $2=$2 comido por $1"));
        // Even threads share one text while odd threads bring a new one each pass. The two rules
        // need different verbs, so a record handed to the wrong caller gives a wrong answer.
        const bool ok = t % 2 == 0 ? apply("Bob killed Ann", *own) == "Ann por Bob"
                                   : apply("Bob ate Ann", *own) == "Ann comido por Bob";
        if (!ok) failed = true;
        if (t % 2 == 0) seen[t] = own;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace variable_translation
