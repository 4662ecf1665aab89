// The buffers' own files on disk: the snapshot and the archive index are replaced through the
// one replacement path, and only regular files are read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "buffer/archive.h"
#include "buffer/errors.h"
#include "buffer/snapshot.h"
#include "buffer_fixture.h"
#include "common/process.h"
#include "common/testing/temp_folder.h"

namespace {

namespace bf = ::buffer;
namespace fs = std::filesystem;
using buffer_testing::BufferTest;

// A snapshot or index write killed before its rename left its temporary, under the buffers'
// former naming or the current one; the next replacement of that file takes it away.
TEST_F(BufferTest, ReplacingTheSnapshotOrAnIndexRemovesTemporariesKilledWritesLeft) {
  const std::string ended = std::to_string(common::testing::ended_process_id());
  const std::string running = std::to_string(common::current_process_id());
  fs::create_directories(archive_folder());
  write(archive_folder() / "chat.jsonl", "{\"id\": \"a\"}\n");
  const struct {
    fs::path leftover;
    std::vector<std::string> after;
  } cases[] = {
      {data() / ("buffers3.dat.tmp" + ended + "-0"), {"buffers3.dat"}},
      {data() / ("buffers3.dat.tmp" + running + "-12"), {"buffers3.dat"}},  // its id runs again
      {data() / ("buffers3.dat.tarnwick-tmp-" + ended + "-3-77"), {"buffers3.dat"}},
      {archive_folder() / ("chat.idx.tmp" + ended + "-4"), {"chat.idx", "chat.jsonl"}},
  };
  for (const auto& c : cases) {
    write(c.leftover, "");  // a kill left it empty
    bf::_save_buffers_snapshot_worker(bf::buffer_list{});
    ASSERT_TRUE(bf::_rebuild_archive_index("chat"));
    EXPECT_EQ(entries_of(c.leftover.parent_path()), c.after) << c.leftover;
  }
}

// Loading gives no snapshot (or refuses it) at once; a FIFO without a writer used to block its
// reader for ever.
TEST_F(BufferTest, LoadingASnapshotThatIsNoRegularFileNeverWaitsAndGivesNone) {
  const fs::path snapshot = data() / "buffers3.dat";
  for (const auto& make : {+[](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; },
                           +[](const fs::path& at) { return fs::create_directory(at); }}) {
    fs::remove_all(snapshot);
    ASSERT_TRUE(make(snapshot));
    try {
      EXPECT_FALSE(bf::load_buffers_snapshot());
    } catch (const bf::SnapshotError&) {
      // Refused as unreadable: also no snapshot.
    }
  }
}

}  // namespace
