#pragma once
// Shared set-up of the translation tests: a fresh shared state and an in-memory core with a
// recording file service and cipher.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "core/globals.h"
#include "core/testing/fake_cipher.h"
#include "core/testing/fake_files.h"
#include "core/testing/reset.h"

namespace translation_test {

inline constexpr std::string_view LANGUAGE = "xx";
inline constexpr std::string_view LANGUAGE_PATH = "lang/xx.lng";
inline constexpr std::string_view KEY = "secret";

// UTF-8 from code points, so that test texts can spell out every character.
inline std::string u8(std::u32string_view code_points) { return common::to_utf8(code_points); }

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::testing::reset_globals();
    files_ = core::testing::install_fake_files();
    cipher_ = core::testing::install_fake_cipher(files_);
    core::globals().lang = std::string(LANGUAGE);
    core::globals().langkey = std::string(KEY);
  }
  void TearDown() override {
    core::install_cipher_service(nullptr);
    core::install_file_service(nullptr);
  }

  // Stores the language file enciphered, as the game keeps it.
  void set_language_file(std::string_view plain) {
    files_->set(std::string(LANGUAGE_PATH), core::testing::fake_enciphered(plain, KEY));
  }
  void set_plain_language_file(std::string_view plain) {
    files_->set(std::string(LANGUAGE_PATH), std::string(plain));
  }
  std::string stored_file() const {
    return files_->contents(std::string(LANGUAGE_PATH)).value_or("<missing>");
  }
  // Empties what a change of language empties.
  static void forget_language() {
    core::globals().lngdata.clear();
    core::globals().transcache.clear();
  }

  std::shared_ptr<core::testing::FakeFiles> files_;
  std::shared_ptr<core::testing::FakeCipher> cipher_;
};

}  // namespace translation_test
