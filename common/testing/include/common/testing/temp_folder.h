#pragma once
// Temporary folders and whole-file helpers for tests that work with real files.
//
//   class ArchiveTest : public common::testing::TempFolderTest {};
//   TEST_F(ArchiveTest, ...) { write_file(path("a.sfp"), bytes); ... EXPECT_EQ(entries(), ...); }

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace common::testing {

// A fresh, empty folder of its own under the system's temporary folder; removed with everything
// in it when the object goes.
class TempFolder {
 public:
  // The folder's name starts with the prefix (any '/' in it becomes '_').
  explicit TempFolder(std::string_view prefix = "tarnwick");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // The names directly inside the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

// A fixture that gives each test a fresh folder named after the test. It is made and removed
// with the fixture object, so a derived SetUp or TearDown need not call this one's.
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolderTest();

  const std::filesystem::path& folder() const { return folder_.path(); }
  std::filesystem::path path(std::string_view name) const { return folder_ / name; }
  std::vector<std::string> entries() const { return folder_.entries(); }

 private:
  TempFolder folder_;
};

// The id of a process that has ended (a child made and reaped for the purpose), as a file left
// by a killed process would carry it.
int ended_process_id();

// The whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Creates or truncates the file with exactly these bytes; a failure fails the test.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace common::testing
