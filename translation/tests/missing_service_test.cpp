// Each step of loading the language file absorbs every failure: a core lacking the file or the
// cipher service is one more, the next step runs all the same, and translate raises nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/cipher.h"
#include "core/files.h"
#include "core/testing/fake_cipher.h"
#include "translation/translate.h"
#include "translation_test_support.h"

namespace {

using translation_test::KEY;
using translation_test::TranslationTest;

struct MissingService {
  const char* site;
  // Whether the language file is stored plain instead of enciphered.
  bool plain;
  // Takes the service a load step calls out of the core.
  std::function<void()> take_away;
  // What the rest of the load still did: the operations the core saw, the translation of
  // "Hello", and whether the file is enciphered afterwards.
  std::vector<std::string> operations;
  std::string hello;
  bool enciphered;
};

void PrintTo(const MissingService& row, std::ostream* out) { *out << row.site; }

class MissingServiceTest : public TranslationTest,
                           public ::testing::WithParamInterface<MissingService> {};

TEST_P(MissingServiceTest, TheLoadStepSwallowsItAndTheRestHolds) {
  const MissingService& row = GetParam();
  const std::string text = "Hello=Hola\n";
  if (row.plain) {
    set_plain_language_file(text);
  } else {
    set_language_file(text);
  }
  row.take_away();
  std::string translated;
  EXPECT_NO_THROW(translated = translation::translate("Hello"));
  EXPECT_EQ(translated, row.hello);
  EXPECT_EQ(files_->operations(), row.operations);
  EXPECT_EQ(stored_file(), row.enciphered ? core::testing::fake_enciphered(text, KEY) : text);
}

const MissingService ROWS[] = {
    // Deciphered, not read, enciphered again: the texts stay untranslated.
    {"load_without_file_service",
     false,
     [] { core::install_file_service(nullptr); },
     {"file_decrypt", "file_encrypt"},
     "Hello",
     true},
    // A plain file is read all the same, and never enciphered when deciphering failed.
    {"load_without_cipher_service",
     true,
     [] { core::install_cipher_service(nullptr); },
     {"file_get_contents"},
     "Hola",
     false},
};

INSTANTIATE_TEST_SUITE_P(Translation, MissingServiceTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<MissingService>& row) {
                           return std::string(row.param.site);
                         });

}  // namespace
