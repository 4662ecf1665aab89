/*
 * Exercises whole-file replacement by write_file_atomically and the clean-up of leftovers by
 * remove_stale_temporaries, on real files in the fixture's folder. A test writes through a target
 * path, then checks the target and, in most cases, the folder's listing, because a temporary
 * beside the target must not outlast a finished or refused write. The last two tests produce
 * leftovers, one by having the kernel kill a forked writer, the other by planting files with
 * chosen names. Listings are compared as sorted vectors, so entries() has to return names in that
 * order.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  // The length is given because the text holds a zero byte, where a plain literal would end: 5 + 1
  // + 7 = 13 bytes.
  common::write_file_atomically(target, std::string("first\0version", 13));
  EXPECT_EQ(read_file(target), std::string("first\0version", 13));
  common::write_file_atomically(target, "2");
  EXPECT_EQ(read_file(target), "2");
  // Empty content is still a write: the target stays, with no bytes in it.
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
  // st_mode also carries the file's type, so the mask leaves just the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, FailureRaisesAndLeavesTheTargetAndFolderAsTheyWere) {
  EXPECT_THROW(common::write_file_atomically(path("missing") / "x.txt", "data"), std::system_error);

  // A folder in the target's place cannot be replaced by a file.
  const fs::path occupied = path("occupied");
  // The inner folder shows afterwards that the refused write took nothing out of the occupied one.
  fs::create_directories(occupied / "inside");
  EXPECT_THROW(common::write_file_atomically(occupied, "data"), std::system_error);
  EXPECT_TRUE(fs::is_directory(occupied / "inside"));
  EXPECT_EQ(entries(), std::vector<std::string>{"occupied"});
}

TEST_F(AtomicFileTest, ConcurrentWritersLeaveOneWholeVersion) {
  const fs::path target = path("shared.txt");
  std::vector<std::string> versions;
  // Each version is one letter repeated, 'a' to 'h', so a file mixed from two writers, or cut
  // short, equals none of them.
  for (int i = 0; i < 8; ++i) versions.push_back(std::string(100000, static_cast<char>('a' + i)));
  std::vector<std::thread> writers;
  for (const std::string& version : versions) {
    // The captured references stay valid: the vector is complete before the first thread starts
    // and outlives the joins.
    writers.emplace_back([&target, &version] {
      for (int round = 0; round < 5; ++round) common::write_file_atomically(target, version);
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::set<std::string> allowed(versions.begin(), versions.end());
  // Which writer renames last is left open, so any whole version passes.
  EXPECT_TRUE(allowed.count(read_file(target)));
  EXPECT_EQ(entries(), std::vector<std::string>{"shared.txt"});
}

TEST_F(AtomicFileTest, AWriterKilledBeforeItsRenameLeavesATemporaryThatTheNextWriteRemoves) {
  const fs::path target = path("lang.lng");
  common::write_file_atomically(target, "old");
  const pid_t writer = ::fork();
  if (writer == 0) {
    // A file size limit makes the kernel kill the writer in the middle of its write.
    const rlimit no_core{0, 0};
    // The limit of 1000 bytes lies below the 5000 written next, so the write cannot finish.
    // SIGXFSZ ends the process by default, and no destructor gets to remove the temporary.
    const rlimit small_files{1000, 1000};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setrlimit(RLIMIT_FSIZE, &small_files);
    // If the signal failed to come, the child would reach _exit, and the parent's WIFSIGNALED
    // check would fail.
    common::write_file_atomically(target, std::string(5000, 'p'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
  // The target and the killed writer's temporary. This has to stop the test on failure, as the
  // next line indexes the second entry.
  ASSERT_EQ(entries().size(), 2u);
  // rfind with position 0 tests for a prefix: it gives 0 when the name starts so. The target sorts
  // first, being a prefix of the temporary's name.
  EXPECT_EQ(entries()[1].rfind("lang.lng" + std::string(common::TEMPORARY_MARK), 0), 0u);

  common::write_file_atomically(target, "new");
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{"lang.lng"});
}

TEST_F(AtomicFileTest, OnlyTemporariesOfTheTargetWhoseWriterHasEndedAreRemoved) {
  const std::string ended = std::to_string(common::testing::ended_process_id());
  const std::string running = std::to_string(::getpid());
  const std::string mark(common::TEMPORARY_MARK);
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"lang.lng" + mark + ended + "-0-123456", true},  // left by an ended writer
      {"lang.lng" + mark + ended + "-17-9", true},      // another one of the same writer
      {"lang.lng" + mark + running + "-3-42", true},    // a live process id, and no writer
      {"other.lng" + mark + ended + "-0-1", false},     // another target's
      {"lang.lng" + mark + ended + "-0", false},        // not of the temporaries' form
      {"lang.lng" + mark + ended + "-0-12x", false},    // nor this
      {"lang.lng" + mark + "notes", false},             // nor this
      {"lang.lng.tmp" + ended + "-0-1", false},         // nor this
      {"lang.lng.tmp" + ended + "-4", true},            // the older form of a temporary
      {"lang.lng.tmp" + running + "-0", true},          // the same, with a live process id
      {"lang.lng.tmp-4", false},                        // not of that form
      {"lang.lng.tmp" + ended + "-", false},            // nor this
      {"lang.lng", false},                              // the target itself
  };
  std::vector<std::string> kept;
  for (const Case& c : cases) {
    // The content is the same everywhere, so just the name can decide what goes.
    common::testing::write_file(path(c.name), "plain text");
    if (!c.removed) kept.push_back(c.name);
  }
  std::sort(kept.begin(), kept.end());

  // Five of the names above are marked as removed; the count returned must agree with the listing
  // that follows.
  EXPECT_EQ(common::remove_stale_temporaries(path("lang.lng")), 5u);
  EXPECT_EQ(entries(), kept);
  // A second pass finds nothing more, and a folder that does not exist counts as nothing to
  // remove, not as an error.
  EXPECT_EQ(common::remove_stale_temporaries(path("lang.lng")), 0u);
  EXPECT_EQ(common::remove_stale_temporaries(path("missing") / "lang.lng"), 0u);
}

}  // namespace
