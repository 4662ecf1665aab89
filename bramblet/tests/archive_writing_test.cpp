// Creating archives, appending entries, and what a failed add leaves behind.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "bramblet/archive.h"
#include "test_support.h"

namespace {

using bramblet_test::archive_header;
using bramblet_test::entry;
using common::testing::read_file;
using common::testing::write_file;

class ArchiveWriting : public common::testing::TempFolderTest {};

TEST_F(ArchiveWriting, EntriesFollowInAddOrderAndTheCountKeepsUp) {
  write_file(path("source.txt"), "from disk");
  write_file(path("empty.txt"), "");
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  EXPECT_EQ(archive.mode(), bramblet::BRAM_CREATE);
  EXPECT_EQ(archive.file_count(), -1);
  ASSERT_TRUE(archive.add_bytes("one", "n1"));
  EXPECT_EQ(read_file(path("a.dat")).substr(0, 16), archive_header(1));
  ASSERT_TRUE(archive.add_file(path("source.txt"), "music/a.ogg"));
  ASSERT_TRUE(archive.add_file(path("empty.txt"), "empty"));
  ASSERT_TRUE(archive.add_bytes("", "n1"));
  // The archive is complete after every add, before any close.
  EXPECT_EQ(read_file(path("a.dat")), archive_header(4) + entry("n1", "one") +
                                          entry("music/a.ogg", "from disk") + entry("empty", "") +
                                          entry("n1", ""));
}

TEST_F(ArchiveWriting, AddsOutsideCreateModeReturnFalseAndWriteNothing) {
  write_file(path("source.txt"), "data");
  bramblet::bramblet fresh;
  EXPECT_FALSE(fresh.add_bytes("x", "x"));
  EXPECT_FALSE(fresh.add_file(path("source.txt"), "x"));
  // Not even a missing source is opened when the mode is wrong.
  EXPECT_FALSE(fresh.add_file(path("missing"), "x"));

  write_file(path("r.dat"), archive_header(1) + entry("a", "b"));
  bramblet::bramblet reading;
  reading.open(path("r.dat"));
  EXPECT_FALSE(reading.add_bytes("x", "x"));
  EXPECT_FALSE(reading.add_file(path("source.txt"), "x"));
  EXPECT_EQ(read_file(path("r.dat")), archive_header(1) + entry("a", "b"));
  EXPECT_EQ(reading.list_files(), std::vector<std::string>{"a"});
}

TEST_F(ArchiveWriting, CreateTruncatesAndClosesWhatWasOpen) {
  write_file(path("a.dat"), archive_header(1) + entry("old", "content"));
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  ASSERT_EQ(archive.file_count(), 1);
  archive.create(path("a.dat"));
  EXPECT_TRUE(archive.files().empty());
  EXPECT_EQ(archive.file_count(), -1);
  EXPECT_EQ(read_file(path("a.dat")), archive_header(0));
}

TEST_F(ArchiveWriting, CloseIsHarmlessWhenRepeated) {
  bramblet::bramblet archive;
  archive.close();
  EXPECT_FALSE(archive.active());
  EXPECT_EQ(archive.mode(), bramblet::BRAM_CLOSED);
  archive.create(path("a.dat"));
  archive.add_bytes("x", "x");
  archive.close();
  archive.close();
  EXPECT_FALSE(archive.active());
  EXPECT_EQ(read_file(path("a.dat")), archive_header(1) + entry("x", "x"));
}

TEST_F(ArchiveWriting, DestructionClosesTheArchive) {
  {
    bramblet::bramblet archive;
    archive.create(path("a.dat"));
    archive.add_bytes("kept", "k");
  }
  bramblet::bramblet reader;
  reader.open(path("a.dat"));
  EXPECT_EQ(reader.get_file("k")->getvalue(), "kept");
}

TEST_F(ArchiveWriting, FileErrorsReachTheCaller) {
  bramblet::bramblet archive;
  archive.create(path("open.dat"));
  // A create that cannot open its file leaves the object closed, the earlier archive closed too.
  EXPECT_THROW(archive.create(path("no/such/folder/a.dat")), std::filesystem::filesystem_error);
  EXPECT_FALSE(archive.active());
  EXPECT_EQ(archive.mode(), bramblet::BRAM_CLOSED);

  archive.create(path("a.dat"));
  archive.add_bytes("1", "one");
  // A source that cannot be opened fails before anything reaches the archive.
  EXPECT_THROW(archive.add_file(path("missing.txt"), "x"), std::filesystem::filesystem_error);
  std::filesystem::create_directory(path("folder"));
  EXPECT_THROW(archive.add_file(path("folder"), "x"), std::filesystem::filesystem_error);
  // A source whose end cannot be sought (a pseudo-file that reports size 0) is not stored empty.
  if (std::filesystem::exists("/proc/version")) {
    EXPECT_THROW(archive.add_file("/proc/version", "x"), std::filesystem::filesystem_error);
  }
  EXPECT_EQ(read_file(path("a.dat")), archive_header(1) + entry("one", "1"));
}

// Lets writes past `limit` bytes fail with EFBIG, as a full disk or quota would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(ArchiveWriting, FailedAddIsCutBackSoLaterEntriesStayReadable) {
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  ASSERT_TRUE(archive.add_bytes("before", "a"));
  const std::string complete = read_file(path("a.dat"));
  write_file(path("big.txt"), std::string(4000, 'z'));
  {
    // The entry's record and part of its content fit under the limit; the rest does not.
    FileSizeLimit limit(complete.size() + 1000);
    EXPECT_THROW(archive.add_bytes(std::string(4000, 'y'), "b"), std::filesystem::filesystem_error);
    EXPECT_EQ(read_file(path("a.dat")), complete);
    EXPECT_THROW(archive.add_file(path("big.txt"), "c"), std::filesystem::filesystem_error);
    EXPECT_EQ(read_file(path("a.dat")), complete);
  }
  ASSERT_TRUE(archive.add_bytes("after", "d"));
  ASSERT_TRUE(archive.add_file(path("big.txt"), "e"));
  archive.close();

  bramblet::bramblet reader;
  reader.open(path("a.dat"));
  EXPECT_EQ(reader.list_files(), (std::vector<std::string>{"a", "d", "e"}));
  EXPECT_EQ(reader.get_file("d")->getvalue(), "after");
  EXPECT_EQ(reader.get_file("e")->getvalue(), std::string(4000, 'z'));
}

TEST_F(ArchiveWriting, SourceShorterThanItsSizeIsRefusedAndCutBack) {
  // sysfs attributes report a size of a page but hold only a few bytes.
  const std::filesystem::path source = "/sys/devices/system/cpu/online";
  std::error_code ignored;
  if (std::filesystem::file_size(source, ignored) <= read_file(source).size()) {
    GTEST_SKIP() << "no file here reports more bytes than it holds";
  }
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  archive.add_bytes("1", "one");
  const std::string complete = read_file(path("a.dat"));
  EXPECT_THROW(archive.add_file(source, "cpus"), std::filesystem::filesystem_error);
  EXPECT_EQ(read_file(path("a.dat")), complete);
  ASSERT_TRUE(archive.add_bytes("2", "two"));
  archive.open(path("a.dat"));
  EXPECT_EQ(archive.list_files(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ArchiveWriting, LengthsBeyondTheFieldsAreRefusedBeforeWriting) {
  constexpr std::size_t too_long = std::size_t{INT32_MAX} + 1;
  // Address space only: the pages are never touched.
  void* region =
      mmap(nullptr, too_long, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  const std::string_view huge(static_cast<const char*>(region), too_long);

  {
    // A sparse source of 2 GiB takes no disk space.
    std::ofstream(path("big.bin")).close();
    std::filesystem::resize_file(path("big.bin"), too_long);
  }
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  archive.add_bytes("1", "one");
  const std::string complete = read_file(path("a.dat"));
  EXPECT_THROW(archive.add_bytes(huge, "content"), std::length_error);
  EXPECT_THROW(archive.add_bytes("x", huge), std::length_error);
  EXPECT_THROW(archive.add_file(path("big.bin"), "content"), std::length_error);
  EXPECT_EQ(read_file(path("a.dat")), complete);
  EXPECT_TRUE(archive.add_bytes("2", "two"));
  munmap(region, too_long);
  archive.open(path("a.dat"));
  EXPECT_EQ(archive.file_count(), 2);
}

TEST_F(ArchiveWriting, FullEntryCountIsRefusedBeforeWriting) {
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  // Play an archive whose count field is already at its maximum.
  std::fstream patch(path("a.dat"), std::ios::binary | std::ios::in | std::ios::out);
  patch.seekp(8);
  patch.write(bramblet_test::le32(INT32_MAX).data(), 4);
  patch.close();
  EXPECT_THROW(archive.add_bytes("x", "x"), std::length_error);
  EXPECT_EQ(read_file(path("a.dat")).size(), 16u);
}

}  // namespace
