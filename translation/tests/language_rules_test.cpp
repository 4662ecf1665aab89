/*
 * Checks how a language text is parsed into rules and how those rules change a text in file order.
 * Tables of small files pin single behaviours, runaway files test the size bound, and random files
 * are compared with a plain reference that applies the rules in turn. The reference calls
 * replace_all itself, so a mistake there would not show in that comparison; replace_all and its
 * growth check therefore have their own test.
 */
#include "translation/language_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/utf8.h"
#include "translation_test_support.h"

namespace {

using translation::LanguageRule;
using translation::LanguageRuleSet;
using translation_test::u8;

TEST(LanguageRuleReader, ClassifiesEveryLineByItsFields) {
  const std::string data =
      "Hello=Hola\n"
      "\n"
      "no separator\n"
      "GOOD Day=Buen d\xC3\xAD"
      "a\r\n"
      "kill=mata=substr\n"
      "x=y=Substr\n"
      "x=y=substr \n"
      "x=y=substr\r\n"
      "$1 killed=$1 mat\xC3\xB3=vars\n"
      "a=b=c=d\n"
      "1\\=2=uno\n"
      " Spaced = kept \n"
      "=empty English\n"
      "\xC3\x89T\xC3\x89=summer";
  const LanguageRuleSet set(data);
  // Two fields make an exact rule with its left side lower-cased. Three fields make a substring
  // rule only if the third is exactly "substr", so "Substr", "substr " and "substr\r" drop their
  // lines. Only \n ends a line, hence the \r kept in the second translation.
  const std::vector<LanguageRule> expected = {
      {true, "hello", "Hola"},
      {true, "good day",
       "Buen d\xC3\xAD"
       "a\r"},
      {false, "kill", "mata"},
      {true, " spaced ", " kept "},
      {true, "", "empty English"},
      {true, "\xC3\xA9t\xC3\xA9", "summer"},
  };
  // No escape in this reading: "1\=2=uno" is three fields whose third is not "substr".
  EXPECT_EQ(set.rules(), expected);
}

TEST(LanguageRuleReader, EmptyTextHasNoRules) {
  EXPECT_TRUE(LanguageRuleSet("").rules().empty());
  EXPECT_TRUE(LanguageRuleSet("\n\n\n").rules().empty());
}

TEST(LanguageRules, ApplyEveryRuleInFileOrder) {
  struct Case {
    const char* name;
    std::string data;
    std::string text;
    std::string expected;
  };
  // Each rule sees the text as the rules before it left it, in a single pass. With "ab=c" before
  // "cd=X", "abd" becomes "cd" and then "X"; in the other order "cd=X" finds nothing in "abd", and
  // the later "cd" stays. Exact rules lower-case the current text again, so after "a=A" the text
  // "A" still matches "a=y".
  const Case cases[] = {
      {"exact rules ignore letter case and keep the file's case", "hello world=Hola Mundo",
       "HeLLo World", "Hola Mundo"},
      {"exact rules chain", "a=b\nB=c\nc=d", "A", "d"},
      {"of two equal English sides only the first applies", "a=x\na=y", "a", "x"},
      {"the second applies when the first turns the text back into its side", "a=A\na=y", "a", "y"},
      {"an earlier rule does not see a later text", "b=c\na=b", "a", "b"},
      {"substring rules are case-sensitive and replace every occurrence",
       "cat=dog=substr\nCat=Dog=substr", "cat Cat cat", "dog Dog dog"},
      {"substring rules see what exact rules made", "hello=hi there\nthere=you=substr", "HELLO",
       "hi you"},
      {"exact rules see what substring rules made", "a=b=substr\nbb=done", "aa", "done"},
      {"non-overlapping from the left", "aa=x=substr", "aaa", "xa"},
      {"an empty English side inserts around every character", "=-=substr", u8(U"a\u00E9b"),
       u8(U"-a-\u00E9-b-")},
      {"an empty text becomes the translation alone", "=-=substr", "", "-"},
      {"an empty exact side matches only the empty text", "=nothing", "", "nothing"},
      {"a carriage return stays in the translation", "yes=si\r", "yes", "si\r"},
      {"no rule: unchanged", "a=b", "zzz", "zzz"},
      {"non-ASCII lower-casing", u8(U"\u00C9T\u00C9=summer"), u8(U"\u00E9t\u00C9"), "summer"},
      {"a replacement may create a match for a later substring rule", "ab=c=substr\ncd=X=substr",
       "abd", "X"},
      {"a replacement never feeds an earlier rule", "cd=X=substr\nab=c=substr", "abd", "cd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageRuleSet(c.data).apply(c.text), c.expected) << c.name;
  }
}

TEST(LanguageRules, RunawayRulesStopAtTheSizeBound) {
  std::string doubling;
  std::string inserting;
  // Without a bound, 64 doublings would turn one character into 2^64.
  for (int i = 0; i < 64; ++i) {
    doubling += "a=aa=substr\n";
    inserting += "=xy=substr\n";
  }
  const std::string doubled = LanguageRuleSet(doubling + "aa=b=substr\n").apply("a");
  EXPECT_LE(doubled.size(), translation::MAX_RULE_TEXT_SIZE);
  // Doubling stops at the last power of two within the bound, which is more than half of it. The
  // final "aa=b" halves that length, so more than a quarter must remain.
  EXPECT_GT(doubled.size(), translation::MAX_RULE_TEXT_SIZE / 4);
  EXPECT_EQ(doubled.find('a'), std::string::npos);  // later rules still apply
  // Two characters go in at n + 1 places, so a text of n characters grows to 3n + 2: 3, 11, 35 and
  // so on.
  EXPECT_LE(LanguageRuleSet(inserting).apply("abc").size(), translation::MAX_RULE_TEXT_SIZE);

  // A text already past the bound still takes rules that do not make it grow.
  const std::string long_text(translation::MAX_RULE_TEXT_SIZE + 10, 'q');
  // The expected text holds only "r", which relies on an even length; with an odd one a single "q"
  // would be left at the end.
  EXPECT_EQ(LanguageRuleSet("qq=r=substr\n").apply(long_text),
            std::string((translation::MAX_RULE_TEXT_SIZE + 10) / 2, 'r'));
}

TEST(ReplaceAll, WorksOnCharactersNotBytes) {
  using translation::replace_all;
  EXPECT_EQ(replace_all("abcabc", "bc", "X"), "aXaX");
  // An empty search text matches before the first character, between characters and after the
  // last: three characters take four insertions. In the Arabic case below, the insertions must not
  // split a two-byte character.
  EXPECT_EQ(replace_all("abc", "", "."), ".a.b.c.");
  EXPECT_EQ(replace_all(u8(U"\u0627\u0628"), "", "|"), u8(U"|\u0627|\u0628|"));
  EXPECT_EQ(replace_all("", "", "x"), "x");
  EXPECT_EQ(replace_all("abc", "abcd", "x"), "abc");
  // These rows all make the text grow. The limit is inclusive: "abcabc" becomes "aXYZaXYZ", 8
  // bytes, which does not grow past 8 but does grow past 7.
  for (auto [text, from, to] : {std::tuple{"abcabc", "bc", "XYZ"},
                                {"aaa", "aa", "aaaa"},
                                {"\xC3\xA9t\xC3\xA9", "", "--"},
                                {"", "", "x"}}) {
    const std::size_t size = replace_all(text, from, to).size();
    EXPECT_FALSE(translation::replacement_grows_past(text, from, to, size)) << text;
    EXPECT_TRUE(translation::replacement_grows_past(text, from, to, size - 1)) << text;
  }
  // Shrinking or same-size replacements never count, however large the text already is.
  EXPECT_FALSE(translation::replacement_grows_past("aaaa", "aa", "b", 1));
  EXPECT_FALSE(translation::replacement_grows_past("aaaa", "a", "b", 1));
}

// The straightforward reading: every rule in turn, lower-casing the text for each exact rule.
std::string apply_one_by_one(const std::vector<LanguageRule>& rules, std::string text) {
  for (const LanguageRule& rule : rules) {
    if (rule.is_exact) {
      // The parser has already lower-cased the left side, so only the text needs it here.
      if (rule.left == common::to_lower(text)) text = rule.right;
    } else if (text.find(rule.left) != std::string::npos) {
      // An empty left side is found in any text, even an empty one, so such a rule always fires.
      // There is no size bound here, so the comparison holds only while texts stay below
      // MAX_RULE_TEXT_SIZE; longer pieces or more lines could break it.
      text = translation::replace_all(text, rule.left, rule.right);
    }
  }
  return text;
}

TEST(LanguageRules, AgreeWithApplyingEachRuleInTurnOnRandomFiles) {
  // Small alphabets make rules fire, chain and overlap often. The lone lead and continuation
  // bytes make sides and texts that are not UTF-8, where rules still match byte for byte.
  std::mt19937 random(12345);
  // No piece contains "=" or a line break, so a generated line has exactly the two or three fields
  // intended.
  const std::vector<std::string> pieces = {"a", "b",        "A",        "B",    "ab",  "ba",
                                           " ", "\xC3\xA9", "\xC3\x89", "\xC3", "\xA9"};
  auto random_text = [&](int max_pieces) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, max_pieces)(random);
    for (int i = 0; i < count; ++i) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return text;
  };
  // The seed is fixed, so a failure comes back on the next run with the same standard library.
  for (int round = 0; round < 300; ++round) {
    std::string data;
    const int lines = std::uniform_int_distribution<int>(1, 25)(random);
    for (int i = 0; i < lines; ++i) {
      // About one line in three becomes a substring rule.
      const bool substring = std::uniform_int_distribution<int>(0, 2)(random) == 0;
      data += random_text(3) + "=" + random_text(4) + (substring ? "=substr" : "") + "\n";
    }
    const LanguageRuleSet set(data);
    for (int t = 0; t < 20; ++t) {
      const std::string text = random_text(4);
      // The reference takes the rules already parsed by the set, so this compares how they are
      // applied and not how lines are read.
      ASSERT_EQ(set.apply(text), apply_one_by_one(set.rules(), text))
          << "rules:\n"
          << data << "text: '" << text << "'";
    }
  }
}

}  // namespace
