/*
 * Checks that FileSettingsStore keeps entries across runs and treats its file with care. Each test
 * works in a folder of its own, and a second store on the same path plays the later run. The
 * failure tests require SettingsFileError, an untouched file and entries that stay in memory.
 */
#include "core_standin/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes running side by side out of each other's folder.
    folder_ = fs::temp_directory_path() / ("settings_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "settings.json"; }
  // The stream is a temporary that closes at the end of the statement, so a store opened next sees
  // all the bytes.
  void write(const std::string& bytes) { std::ofstream(file(), std::ios::binary) << bytes; }
  std::string contents() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

TEST_F(SettingsStoreTest, SavedEntriesComeBackInALaterRun) {
  {
    core_standin::FileSettingsStore store(file());
    EXPECT_FALSE(store.exists("a"));
    store.add("a", "one");
    // Quotes and a backslash escape inside the value must come back character for character; the
    // escape must not turn into a letter.
    store.add("b", "[\"caf\\u00e9\"]");
    store.add("a", "two");
    EXPECT_EQ(store.read("a"), "two");
    EXPECT_FALSE(fs::exists(file()));  // nothing is written before save
    store.save();
  }
  core_standin::FileSettingsStore later(file());
  EXPECT_TRUE(later.exists("a"));
  EXPECT_EQ(later.read("a"), "two");
  EXPECT_EQ(later.read("b"), "[\"caf\\u00e9\"]");
  EXPECT_THROW(later.read("c"), std::out_of_range);
  // The rewrite leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsReportedAndNeverOverwritten) {
  // In order: no JSON, an array instead of an object, a value that is no string, and an object cut
  // short.
  for (const char* bytes : {"not json", "[\"a\"]", "{\"a\": 7}", "{\"a\": \"x\""}) {
    SCOPED_TRACE(bytes);
    write(bytes);
    // Making the store does not throw; the error comes with the calls that use it.
    core_standin::FileSettingsStore store(file());
    EXPECT_THROW(store.exists("a"), core_standin::SettingsFileError);
    EXPECT_THROW(store.add("a", "b"), core_standin::SettingsFileError);
    EXPECT_THROW(store.save(), core_standin::SettingsFileError);
    EXPECT_EQ(contents(), bytes);
  }
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeWrittenFailsTheSave) {
  core_standin::FileSettingsStore store(folder_ / "missing" / "settings.json");
  store.add("a", "b");
  EXPECT_THROW(store.save(), core_standin::SettingsFileError);
  // The failed save has not dropped the entry from memory.
  EXPECT_EQ(store.read("a"), "b");
}

}  // namespace
