// The language file on a real disk, through the stand-in core's file service and cipher.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/temp_folder.h"
#include "core/cipher.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/service_slot.h"
#include "core/testing/reset.h"
#include "core_standin/files.h"
#include "translation/translate.h"

namespace {

namespace fs = std::filesystem;
using translation::translate;

// Fixture that works inside a temporary folder with a lang subfolder, installs file and cipher
// services that touch the disk, and selects language "xx" with a known key, so that translate
// loads lang/xx.lng.
class LanguageFileOnDisk : public common::testing::TempFolderTest {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::create_directories(folder() / "lang");
    // The tests name their files relative to the working directory, so it moves into the folder;
    // previous_ is saved before that for TearDown to restore.
    fs::current_path(folder());
    core::testing::reset_globals();
    core_standin::install_file_services();
    core::globals().lang = "xx";
    core::globals().langkey = "the key";
  }
  void TearDown() override {
    // Installed services outlive the fixture object, so they are taken out for the tests that
    // follow.
    core::install_cipher_service(nullptr);
    core::install_file_service(nullptr);
    fs::current_path(previous_);
  }

  static std::string read(const fs::path& path) { return common::testing::read_file(path); }
  static void write(const fs::path& path, const std::string& bytes) {
    common::testing::write_file(path, bytes);
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  static bool enciphered(const std::string& bytes) {
    return bytes.rfind(core_standin::LANGUAGE_CIPHER_MAGIC, 0) == 0;
  }
  // The plain content, deciphered on a copy so the file itself stays as it is.
  static std::string plain_content(const std::string& key, int layers = 1) {
    // Overwriting lets one test call this more than once.
    fs::copy_file("lang/xx.lng", "copy.lng", fs::copy_options::overwrite_existing);
    // One pass removes one layer; a wrong layer count makes a pass throw or leaves enciphered
    // bytes in the result.
    for (int i = 0; i < layers; ++i) core::file_decrypt("copy.lng", key);
    return read("copy.lng");
  }
  // The iterator gives no fixed order, so comparing more than one name would need sorting first.
  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder() / "lang")) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  fs::path previous_;
};

TEST_F(LanguageFileOnDisk, PlainFileIsEncipheredOnceAndReadsAgainAfterAReload) {
  write("lang/xx.lng", "Hello=Hola\n");
  EXPECT_EQ(translate("Hello"), "Hola");
  const std::string first = read("lang/xx.lng");
  EXPECT_TRUE(enciphered(first));
  EXPECT_EQ(plain_content("the key"), "Hello=Hola\n");

  // Both have to be cleared: a cached "Hello" would be answered without looking at the language
  // text, and a text still loaded would be used without reading the disk.
  core::globals().lngdata.clear();
  core::globals().transcache.clear();
  EXPECT_EQ(translate("Hello"), "Hola");
  // One pass still yields the plain text, so the reload added no second layer. The folder check
  // then shows that no helper file stays beside it.
  EXPECT_EQ(plain_content("the key"), "Hello=Hola\n");
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"xx.lng"});
}

TEST_F(LanguageFileOnDisk, MisEncodedFileIsRepairedOnDisk) {
  // The right bytes D8 A7 D8 A8, read as cp1256, turn into U+0637 U+00A7 U+0637 U+00A8, which is
  // what gets written. That text holds two markers and the repaired one none, so the repair is
  // accepted.
  write("lang/xx.lng", "Hello=\xD8\xB7\xC2\xA7\xD8\xB7\xC2\xA8\n");  // alef, beh read as cp1256
  EXPECT_EQ(translate("Hello"), "\xD8\xA7\xD8\xA8");
  EXPECT_EQ(plain_content("the key"), "Hello=\xD8\xA7\xD8\xA8\n");
}

TEST_F(LanguageFileOnDisk, FileUnderAnotherKeyIsLeftByteForByte) {
  write("lang/xx.lng", "Hello=Hola\n");
  core::file_encrypt("lang/xx.lng", "another key");
  const std::string stored = read("lang/xx.lng");
  // The texts differ because an untranslated result is cached too: repeating "Hello" would not
  // reach the load again.
  for (const char* text : {"Hello", "Other", "Third"}) EXPECT_EQ(translate(text), text);
  // Several failed loads must neither rewrite the file nor wrap it in another layer.
  EXPECT_EQ(read("lang/xx.lng"), stored);
  EXPECT_EQ(plain_content("another key"), "Hello=Hola\n");
}

TEST_F(LanguageFileOnDisk, TwiceEncipheredFileKeepsItsContent) {
  write("lang/xx.lng", "Hello=Hola\n");
  core::file_encrypt("lang/xx.lng", "the key");
  core::file_encrypt("lang/xx.lng", "the key");
  // Removing one layer leaves bytes that are still enciphered, so there are no rules to apply.
  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_EQ(translate("Other"), "Other");
  // After two such loads exactly two layers remain, so none was lost or added.
  EXPECT_EQ(plain_content("the key", 2), "Hello=Hola\n");
}

TEST_F(LanguageFileOnDisk, MissingOrUndecodableFileRaisesNothing) {
  EXPECT_EQ(translate("Hello"), "Hello");
  // A failed load must not create the file.
  EXPECT_FALSE(fs::exists("lang/xx.lng"));
  write("lang/xx.lng", "Hello=\xFF\xFE\n");
  // A new text is needed here, since "Hello" was cached untranslated while the file was missing.
  EXPECT_EQ(translate("Other"), "Other");
  EXPECT_TRUE(core::globals().lngdata.empty());
}

TEST_F(LanguageFileOnDisk, StandInCipherRefusesWhatItCannotAuthenticate) {
  write("plain.txt", "plain");
  EXPECT_THROW(core::file_decrypt("plain.txt", "k"), core::NotEnciphered);
  EXPECT_THROW(core::file_decrypt("missing.txt", "k"), core::CipherError);
  EXPECT_THROW(core::file_encrypt("missing.txt", "k"), core::CipherError);

  core::file_encrypt("plain.txt", "k");
  std::string stored = read("plain.txt");
  EXPECT_TRUE(enciphered(stored));
  EXPECT_EQ(stored.find("plain"), std::string::npos);

  EXPECT_THROW(core::file_decrypt("plain.txt", "other"), core::CipherError);
  stored.back() ^= 1;  // a damaged tag
  write("damaged.txt", stored);
  EXPECT_THROW(core::file_decrypt("damaged.txt", "k"), core::CipherError);
  // The magic marks the file as enciphered, but too little follows it to be deciphered.
  write("short.txt", std::string(core_standin::LANGUAGE_CIPHER_MAGIC) + "x");
  EXPECT_THROW(core::file_decrypt("short.txt", "k"), core::CipherError);
  // EXPECT_THROW also accepts types derived from the one it names, so the more specific
  // NotEnciphered is caught first to tell the two errors apart.
  try {
    core::file_decrypt("short.txt", "k");
  } catch (const core::NotEnciphered&) {
    ADD_FAILURE() << "a damaged file is not a plain one";
  } catch (const core::CipherError&) {
  }
  EXPECT_EQ(read("damaged.txt"), stored);  // failures leave files as they were

  core::file_decrypt("plain.txt", "k");
  EXPECT_EQ(read("plain.txt"), "plain");
  // Empty content has to survive the round trip as well.
  write("empty.txt", "");
  core::file_encrypt("empty.txt", "k");
  core::file_decrypt("empty.txt", "k");
  EXPECT_EQ(read("empty.txt"), "");
}

TEST_F(LanguageFileOnDisk, StandInFileServiceReadsUtf8AndWritesWholeFiles) {
  EXPECT_THROW(core::file_get_contents("missing.txt"), core::FileError);
  EXPECT_FALSE(core::file_exists("missing.txt"));
  write("bad.txt", "ok\xFF");
  // The same bytes are refused when read as UTF-8 and returned untouched in binary mode without an
  // encoding.
  EXPECT_THROW(core::file_get_contents("bad.txt", "r", "utf-8"), core::FileError);
  EXPECT_EQ(core::file_get_contents("bad.txt", "rb", ""), "ok\xFF");
  core::file_put_contents("new.txt", "line\r\nnext");
  EXPECT_TRUE(core::file_exists("new.txt"));
  EXPECT_EQ(core::file_get_contents("new.txt"), "line\r\nnext");  // line ends kept
  EXPECT_THROW(core::file_put_contents("no/such/folder.txt", "x"), core::FileError);
  EXPECT_THROW(core::file_get_contents("lang"), core::FileError);  // a folder
}

// Uses no fixture and removes both services itself, so the result does not depend on which tests
// ran before.
TEST(CoreServices, CallsWithoutAnInstalledServiceRaise) {
  core::install_file_service(nullptr);
  core::install_cipher_service(nullptr);
  EXPECT_THROW(core::file_get_contents("x"), core::ServiceMissing);
  EXPECT_THROW(core::file_put_contents("x", "y"), core::ServiceMissing);
  EXPECT_THROW(core::file_exists("x"), core::ServiceMissing);
  EXPECT_THROW(core::file_decrypt("x", "k"), core::ServiceMissing);
  EXPECT_THROW(core::file_encrypt("x", "k"), core::ServiceMissing);
}

}  // namespace
