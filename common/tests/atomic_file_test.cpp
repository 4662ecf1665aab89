#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using AtomicFileTest = common::testing::TempFolderTest;
using common::testing::read_file;

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFilesLeavingNoTemporaryBehind) {
  const fs::path target = path("lang.lng");
  common::write_file_atomically(target, std::string("first\0version", 13));
  EXPECT_EQ(read_file(target), std::string("first\0version", 13));
  common::write_file_atomically(target, "2");
  EXPECT_EQ(read_file(target), "2");
  common::write_file_atomically(target, "");
  EXPECT_EQ(read_file(target), "");
  EXPECT_EQ(entries(), std::vector<std::string>{"lang.lng"});
}

TEST_F(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  const fs::path target = path("kept.txt");
  common::write_file_atomically(target, "old");
  ::chmod(target.c_str(), 0640);
  common::write_file_atomically(target, "new");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, FailureRaisesAndLeavesTheTargetAndFolderAsTheyWere) {
  EXPECT_THROW(common::write_file_atomically(path("missing") / "x.txt", "data"),
               std::system_error);

  // A folder in the target's place cannot be replaced by a file.
  const fs::path occupied = path("occupied");
  fs::create_directories(occupied / "inside");
  EXPECT_THROW(common::write_file_atomically(occupied, "data"), std::system_error);
  EXPECT_TRUE(fs::is_directory(occupied / "inside"));
  EXPECT_EQ(entries(), std::vector<std::string>{"occupied"});
}

TEST_F(AtomicFileTest, ConcurrentWritersLeaveOneWholeVersion) {
  const fs::path target = path("shared.txt");
  std::vector<std::string> versions;
  for (int i = 0; i < 8; ++i) versions.push_back(std::string(100000, static_cast<char>('a' + i)));
  std::vector<std::thread> writers;
  for (const std::string& version : versions) {
    writers.emplace_back([&target, &version] {
      for (int round = 0; round < 5; ++round) common::write_file_atomically(target, version);
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::set<std::string> allowed(versions.begin(), versions.end());
  EXPECT_TRUE(allowed.count(read_file(target)));
  EXPECT_EQ(entries(), std::vector<std::string>{"shared.txt"});
}

}  // namespace
