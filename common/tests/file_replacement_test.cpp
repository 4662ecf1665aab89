#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/process.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using common::platform_testing::read_bytes;
using common::platform_testing::write_bytes;
using FileReplacementTest = common::platform_testing::ScratchFolderTest;

TEST_F(FileReplacementTest, ReplacesAnExistingFileWhole) {
  write_bytes(path("settings.json"), std::string(100000, 'o'));
  common::write_file_atomically(path("settings.json"), "{}\r\n");
  EXPECT_EQ(read_bytes(path("settings.json")), "{}\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(FileReplacementTest, UntilCommittedTheTargetHoldsTheOldBytes) {
  write_bytes(path("buffers3.dat"), "old");
  {
    common::FileReplacement replacement(path("buffers3.dat"));
    std::error_code error;
    replacement.file().append("new and longer", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(read_bytes(path("buffers3.dat")), "old");
    replacement.commit();
    EXPECT_EQ(read_bytes(path("buffers3.dat")), "new and longer");
  }
  {
    // Abandoned: the old bytes stay, and so does nothing else.
    common::FileReplacement replacement(path("buffers3.dat"));
    std::error_code error;
    replacement.file().append("never used", error);
  }
  EXPECT_EQ(read_bytes(path("buffers3.dat")), "new and longer");
  EXPECT_EQ(entries(), std::vector<std::string>{"buffers3.dat"});
}

TEST_F(FileReplacementTest, AFailedReplacementLeavesTheTargetAndNoTemporary) {
  fs::create_directories(path("occupied") / "inside");
  EXPECT_THROW(common::write_file_atomically(path("occupied"), "data"), std::system_error);
  EXPECT_THROW(common::write_file_atomically(path("missing") / "x", "data"), std::system_error);
  EXPECT_TRUE(fs::is_directory(path("occupied") / "inside"));
  EXPECT_EQ(entries(), std::vector<std::string>{"occupied"});
}

// The test of a writer's death is its lock, not its process id: an id is reused, and in a
// container the first process's id is that of a process that runs for ever.
TEST_F(FileReplacementTest, ATemporaryIsStaleWhenNoWriterHoldsItWhateverIdItsNameCarries) {
  const std::string live = std::to_string(common::current_process_id());
  const std::string mark(common::TEMPORARY_MARK);
  write_bytes(path("a.lng"), "target");
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {"a.lng" + mark + live + "-0-7", true},  // left by a writer whose id now runs again
      {"a.lng" + mark + "1-0-7", true},        // the id of a container's first process
      {"a.lng.tmp" + live + "-3", true},       // the older form, with a running id
      {"a.lng.tmp1-3", true},
      {"a.lng" + mark + live + "-0", false},  // not a temporary's name
      {"b.lng" + mark + "1-0-7", false},      // another target's
  };
  std::vector<std::string> kept = {"a.lng"};
  for (const auto& c : cases) {
    write_bytes(path(c.name), "partial");
    if (!c.removed) kept.push_back(c.name);
  }
  // A writer at work holds its temporary; it stays through every clean-up.
  common::FileReplacement writing(path("a.lng"));
  kept.push_back(writing.temporary_path().filename().string());
  std::sort(kept.begin(), kept.end());

  EXPECT_EQ(common::remove_stale_temporaries(path("a.lng")), 0u);  // the writer removed them
  EXPECT_EQ(entries(), kept);
  common::write_file_atomically(path("a.lng"), "another writer");
  EXPECT_EQ(entries(), kept);

  std::error_code error;
  writing.file().append("the writer's bytes", error);
  writing.commit();
  EXPECT_EQ(read_bytes(path("a.lng")), "the writer's bytes");
  kept.erase(std::find(kept.begin(), kept.end(), writing.temporary_path().filename().string()));
  EXPECT_EQ(entries(), kept);
}

TEST_F(FileReplacementTest, ATemporaryLeftBehindGoesAtTheNextLoadOrWrite) {
  write_bytes(path("a.lng"), "target");
  const std::string leftover = "a.lng" + std::string(common::TEMPORARY_MARK) +
                               std::to_string(common::current_process_id()) + "-0-7";
  write_bytes(path(leftover), "partial");
  EXPECT_EQ(common::remove_stale_temporaries(path("a.lng")), 1u);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.lng"});
  write_bytes(path(leftover), "partial");
  common::write_file_atomically(path("a.lng"), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.lng"});
}

}  // namespace

// A target whose name is near the file system's limit leaves no room for a temporary's suffix:
// the temporary carries a shortened name, and is still known as the target's when left behind.
TEST_F(FileReplacementTest, ATargetWithALongNameIsReplacedAndItsLeftoversKnown) {
  for (const std::string& name :
       {std::string(249, 'n') + ".idx",
        std::string(208, 'e') + "\xc3\xa9" + std::string(30, 'e') + ".jsonl"}) {
    SCOPED_TRACE(name.size());
    common::write_file_atomically(path(name), "first");
    common::write_file_atomically(path(name), "second");
    EXPECT_EQ(read_bytes(path(name)), "second");
    EXPECT_EQ(entries().size(), 1u);  // the target alone (names compared apart on Windows)

    // What a killed writer leaves: its temporary, under the name it chose, held by nobody.
    std::string temporary;
    {
      common::FileReplacement abandoned(path(name));
      temporary = abandoned.temporary_path().filename().string();
      EXPECT_LE(temporary.size(), 255u);
    }
    write_bytes(path(temporary), "half");
    ASSERT_EQ(entries().size(), 2u);
    common::write_file_atomically(path(name), "third");
    EXPECT_EQ(read_bytes(path(name)), "third");
    EXPECT_EQ(entries().size(), 1u);
    std::filesystem::remove(path(name));
  }
}
