/*
 * Drives translate over an in-memory file service and cipher, with the shared state reset before
 * each test. A text is looked up in transcache first; on a miss with lngdata empty, the language
 * file is deciphered, read, repaired if needed and enciphered again, and its text is kept in
 * lngdata. Placeholder rules come before the file's own rules, and the result is cached under the
 * text as given. The recorded operations matter as much as the results, since they show when the
 * file is plain on disk and when it is rewritten.
 */
#include "translation/translate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/globals.h"
#include "loaded_language.h"
#include "translation_test_support.h"

namespace {

using ::testing::ElementsAre;
using translation::translate;
using translation_test::KEY;
using translation_test::LANGUAGE_PATH;
using translation_test::TranslationTest;
using translation_test::u8;

const std::string PATH(LANGUAGE_PATH);

TEST_F(TranslationTest, EnglishComesBackUnchangedWithoutTouchingCacheOrFiles) {
  core::globals().lang = "en";
  // A cached value that differs from the text proves that English skips the cache: "Hello" comes
  // back, not "cached", and no second entry is added.
  core::globals().transcache.store("Hello", "cached");
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_TRUE(files_->calls().empty());
  EXPECT_EQ(core::globals().transcache.size(), 1u);
}

TEST_F(TranslationTest, LoadsTheEncipheredFileOnceAndTranslatesThroughIt) {
  set_language_file("Hello=Hola\n");
  // The term in the file is "Hello", so this also shows that exact terms match regardless of case.
  EXPECT_EQ(translate("hello"), "Hola");
  EXPECT_THAT(files_->operations(),
              ElementsAre("file_decrypt", "file_get_contents", "file_encrypt"));
  const auto calls = files_->calls();
  EXPECT_EQ(calls[0].path, PATH);
  EXPECT_EQ(calls[0].argument, KEY);
  EXPECT_EQ(calls[1].argument, "r utf-8");
  EXPECT_EQ(calls[2].argument, KEY);
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered("Hello=Hola\n", KEY));
  EXPECT_EQ(*core::globals().lngdata.load(), "Hello=Hola\n");

  // Clearing the record makes the empty check below cover only the two later lookups, which must
  // be served from lngdata.
  files_->clear_calls();
  EXPECT_EQ(translate("HELLO"), "Hola");
  EXPECT_EQ(translate("unknown"), "unknown");
  EXPECT_TRUE(files_->calls().empty());
}

TEST_F(TranslationTest, CacheAnswersFirstAndKeepsEveryResultUnderTheGivenText) {
  set_language_file("Hello=Hola\n");
  core::globals().transcache.store("Hello", "from the cache");
  EXPECT_EQ(translate("Hello"), "from the cache");
  EXPECT_TRUE(files_->calls().empty());

  // Cache keys are case-sensitive, unlike the terms: "HELLO" misses the entry for "Hello" and goes
  // on to load the file.
  EXPECT_EQ(translate("HELLO"), "Hola");
  EXPECT_EQ(translate("untouched"), "untouched");
  EXPECT_EQ(core::globals().transcache.find("HELLO"), "Hola");
  // Texts without a translation are cached too, so a repeat costs no second search of the rules.
  EXPECT_EQ(core::globals().transcache.find("untouched"), "untouched");
}

TEST_F(TranslationTest, PlainFileIsEncipheredByItsFirstLoad) {
  set_plain_language_file("Hello=Hola\n");
  EXPECT_EQ(translate("Hello"), "Hola");
  EXPECT_THAT(files_->operations(),
              ElementsAre("file_decrypt", "file_get_contents", "file_encrypt"));
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered("Hello=Hola\n", KEY));
}

TEST_F(TranslationTest, MissingFileLeavesTextsUntranslatedAndRetriesForEveryNewText) {
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_EQ(translate("Other"), "Other");
  std::vector<std::string> decrypts;
  for (const auto& call : files_->calls()) {
    if (call.operation == "file_decrypt") decrypts.push_back(call.path);
  }
  // Three calls give two attempts: the second "Hello" is answered by the cache, while "Other" is
  // new and tries the file again.
  EXPECT_EQ(decrypts.size(), 2u);
  EXPECT_FALSE(files_->contents(PATH));  // nothing created

  // A later successful load does not touch what was cached while the file was missing.
  set_language_file("Hello=Hola\nOther=Otro\nNew=Nuevo\n");
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_EQ(translate("New"), "Nuevo");
  EXPECT_EQ(translate("Other"), "Other");
  // Only emptying the cache frees "Other" from the untranslated result stored while the file was
  // absent.
  forget_language();
  EXPECT_EQ(translate("Other"), "Otro");
}

TEST_F(TranslationTest, EmptyFileIsNeverTakenAsLoaded) {
  set_language_file("");
  EXPECT_EQ(translate("a"), "a");
  EXPECT_EQ(translate("b"), "b");
  int reads = 0;
  for (const std::string& operation : files_->operations())
    reads += operation == "file_get_contents";
  // Empty lngdata means "not loaded", so an empty file leaves that state as it was and each new
  // text reads the file again.
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(core::globals().lngdata.empty());
}

TEST_F(TranslationTest, RepairedFileIsWrittenBackBeforeItIsEnciphered) {
  const std::string mis_read = u8(U"Hello=\u0637\u00A7\u0637\u00A8\n");
  const std::string repaired = u8(U"Hello=\u0627\u0628\n");
  set_language_file(mis_read);
  EXPECT_EQ(translate("Hello"), u8(U"\u0627\u0628"));
  EXPECT_THAT(files_->operations(), ElementsAre("file_decrypt", "file_get_contents",
                                                "file_put_contents", "file_encrypt"));
  // Index 2 is file_put_contents. It has to precede file_encrypt: plain text written after it
  // would replace the enciphered file.
  EXPECT_EQ(files_->calls()[2].argument, repaired);
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered(repaired, KEY));
  EXPECT_EQ(*core::globals().lngdata.load(), repaired);
}

TEST_F(TranslationTest, FailedWriteBackKeepsTheRepairedTextAndStillEnciphers) {
  set_language_file(u8(U"Hello=\u0637\u00A7\n"));
  files_->fail("file_put_contents");
  EXPECT_EQ(translate("Hello"), u8(U"\u0627"));
  EXPECT_THAT(files_->operations(), ElementsAre("file_decrypt", "file_get_contents",
                                                "file_put_contents", "file_encrypt"));
  // The translation above used the repaired text from memory, while the disk still holds the
  // mis-read text, enciphered as before.
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered(u8(U"Hello=\u0637\u00A7\n"), KEY));
}

TEST_F(TranslationTest, FailedEncipheringLeavesThePlainFileAndTheLoadStands) {
  set_language_file("Hello=Hola\n");
  cipher_->fail("file_encrypt");
  EXPECT_EQ(translate("Hello"), "Hola");
  EXPECT_EQ(stored_file(), "Hello=Hola\n");
  cipher_->clear_failures();
  // With lngdata and the cache emptied, the next call has to go back to the file, which is still
  // plain from the failed enciphering.
  forget_language();
  EXPECT_EQ(translate("Hello"), "Hola");  // the plain file loads again and is enciphered now
  EXPECT_EQ(stored_file(), core::testing::fake_enciphered("Hello=Hola\n", KEY));
}

// Enciphering after a failed deciphering would put a second layer over the foreign one. Three
// different texts are used because a repeated one would be answered from the cache without trying
// the file.
TEST_F(TranslationTest, FileThatDoesNotDecipherIsNeverEncipheredAgain) {
  const std::string foreign = core::testing::fake_enciphered("Hello=Hola\n", "another key");
  files_->set(PATH, foreign);
  for (const char* text : {"Hello", "Other", "Third"}) EXPECT_EQ(translate(text), text);
  EXPECT_EQ(stored_file(), foreign);
  for (const std::string& operation : files_->operations()) {
    EXPECT_NE(operation, "file_encrypt");
    EXPECT_NE(operation, "file_put_contents");
  }
}

TEST_F(TranslationTest, ReadableFileBehindAFailedDecipheringIsUsedButNeverRewritten) {
  // A cipher that fails without telling whether the file was plain: the text is read as
  // stored, but the file is neither repaired on disk nor enciphered.
  set_plain_language_file(u8(U"Hello=\u0637\u00A7\n"));
  cipher_->fail("file_decrypt", "cannot tell");
  EXPECT_EQ(translate("Hello"), u8(U"\u0627"));
  EXPECT_THAT(files_->operations(), ElementsAre("file_decrypt", "file_get_contents"));
  EXPECT_EQ(stored_file(), u8(U"Hello=\u0637\u00A7\n"));
}

// Deciphering removes one layer and leaves enciphered data, which must not be taken as language
// text. The outer layer has to be on the file again afterwards, or each attempt would strip one
// more.
TEST_F(TranslationTest, TwiceEncipheredFileIsRestoredAndLeavesTextsUntranslated) {
  const std::string twice =
      core::testing::fake_enciphered(core::testing::fake_enciphered("Hello=Hola\n", KEY), KEY);
  files_->set(PATH, twice);
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_EQ(translate("Other"), "Other");
  EXPECT_EQ(stored_file(), twice);
  EXPECT_TRUE(core::globals().lngdata.empty());
}

TEST_F(TranslationTest, UndecodableFileLeavesLngdataEmpty) {
  // The hex escape ends at "H", which is no hex digit, so the string holds the single byte FF,
  // which is invalid in UTF-8.
  set_language_file("Hello=\xFFHola\n");
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_TRUE(core::globals().lngdata.empty());
  // Deciphering succeeded here, so the file is enciphered again even though its text could not be
  // decoded.
  EXPECT_THAT(files_->operations(),
              ElementsAre("file_decrypt", "file_get_contents", "file_encrypt"));
}

TEST_F(TranslationTest, LanguageThatIsNoBaseNameTouchesNoFile) {
  for (const char* lang : {"../secret", "a/b", "a\\b"}) {
    core::globals().lang = lang;
    // The language name is added to the text to make each one new; a cached answer would hide an
    // attempt to reach the file.
    EXPECT_EQ(translate(std::string("Hello ") + lang), std::string("Hello ") + lang);
  }
  // The explicit length keeps the NUL and the "y" after it; built from the bare literal, the
  // string would end at "x".
  core::globals().lang = std::string("x\0y", 3);
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_TRUE(files_->calls().empty());
}

TEST_F(TranslationTest, PlaceholderRulesComeBeforeTheFilesOwnRules) {
  set_language_file(
      "$1 killed $2=$2 fue eliminado por $1\n"
      "killed=matado=substr\n");
  // $1 takes "Bob" and $2 takes "Ann". Had the substr rule run first, the text would be "Bob
  // matado Ann" and the placeholder rule could no longer match.
  EXPECT_EQ(translate("Bob killed Ann"), "Ann fue eliminado por Bob");
  // Nothing follows "killed" to fill $2, so the placeholder rule fails and the substr rule
  // replaces the word inside the text.
  EXPECT_EQ(translate("nobody killed"), "nobody matado");
}

TEST_F(TranslationTest, PlainTermsSkipThePlaceholderRules) {
  set_language_file(
      "$1 there=rule said $1\n"
      "Hello there=Hola\n");
  // "Hello there" also fits "$1 there", which would give "rule said Hello"; being a term of the
  // file itself, it goes straight to its exact rule.
  EXPECT_EQ(translate("Hello there"), "Hola");
  EXPECT_EQ(translate("Bob there"), "rule said Bob");
}

TEST_F(TranslationTest, EscapedSeparatorLineIsATermButNoExactRule) {
  // A term for the placeholder rules, three fields for this reading: untranslated.
  set_language_file("1\\=2 $=uno\n$1 and more=$1 y mas\n");
  EXPECT_EQ(translate("1=2 $"), "1=2 $");
}

TEST_F(TranslationTest, EmptyPlaceholderResultIsAResult) {
  set_language_file("$1 joined=\njoined=entra=substr\n");
  // If an empty result counted as no match, the substr rule would run next and give "foo entra".
  EXPECT_EQ(translate("foo joined"), "");
  EXPECT_EQ(core::globals().transcache.find("foo joined"), "");
}

TEST_F(TranslationTest, CacheIsEmptiedAboveItsBoundOnEveryPath) {
  set_language_file("$1 joined=$1 entra\n");
  auto& cache = core::globals().transcache;
  // The inclusive bound stores TRANSCACHE_LIMIT + 1 entries, one more than the limit allows.
  for (std::size_t i = 0; i <= translation::TRANSCACHE_LIMIT; ++i) {
    cache.store("filler " + std::to_string(i), "x");
  }
  ASSERT_EQ(cache.size(), translation::TRANSCACHE_LIMIT + 1);
  EXPECT_EQ(translate("plain text"), "plain text");
  // The cache is emptied as a whole, not trimmed, and the new result is stored afterwards, which
  // leaves exactly one entry.
  EXPECT_EQ(cache.size(), 1u);

  for (std::size_t i = 0; i <= translation::TRANSCACHE_LIMIT; ++i) {
    cache.store("filler " + std::to_string(i), "x");
  }
  // A placeholder result is held to the same bound.
  EXPECT_EQ(translate("Bob joined"), "Bob entra");
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find("Bob joined"), "Bob entra");
}

TEST_F(TranslationTest, IllFormedTextNeverThrows) {
  set_language_file("Hello=Hola\nbad=good=substr\n");
  // Twelve bytes: "bad ", the two ill-formed bytes, a space and "Hello".
  const std::string text("bad \xFF\xC3 Hello", 12);
  // Each ill-formed byte becomes one U+FFFD. "Hello" stays because its rule is exact and matches
  // only a whole text.
  EXPECT_EQ(translate(text), u8(U"good \uFFFD\uFFFD Hello"));
  // The key keeps the raw bytes, so the same ill-formed text finds its entry next time.
  EXPECT_EQ(core::globals().transcache.find(text), u8(U"good \uFFFD\uFFFD Hello"));
}

TEST_F(TranslationTest, LanguageRulesAreParsedOncePerLoadedTextInstance) {
  auto& lngdata = core::globals().lngdata;
  lngdata = std::string("a=b\n");
  const auto first = translation::_language_rules();
  // This compares the handles, not the rules: an equal handle means the text was not parsed again.
  EXPECT_EQ(translation::_language_rules(), first);
  EXPECT_EQ(first->rules().size(), 1u);
  lngdata = std::string("a=b\n");  // equal content, another instance
  const auto second = translation::_language_rules();
  // A new handle despite equal content shows that the parsed rules are tied to the stored
  // instance, so replacing lngdata is enough to renew them.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->rules(), first->rules());
}

TEST_F(TranslationTest, ChangeOfLanguageTakesEffectOnceStateIsEmptied) {
  set_language_file("Hello=Hola\n");
  files_->set("lang/yy.lng", core::testing::fake_enciphered("Hello=Hallo\n", KEY));
  EXPECT_EQ(translate("Hello"), "Hola");
  core::globals().lang = "yy";
  core::globals().transcache.clear();
  // Clearing the cache alone is not enough: a new lang is noticed only when empty lngdata forces a
  // load.
  EXPECT_EQ(translate("Hello"), "Hola");  // lngdata still holds the first language
  forget_language();
  EXPECT_EQ(translate("Hello"), "Hallo");
}

}  // namespace
