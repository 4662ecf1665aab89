// Opening archives, looking entries up and handing their contents out.
#include <gtest/gtest.h>

#include <filesystem>

#include "bramblet/archive.h"
#include "test_support.h"

namespace {

using bramblet_test::archive_header;
using bramblet_test::entry;
using common::testing::read_file;
using common::testing::write_file;

class ArchiveReading : public common::testing::TempFolderTest {
 protected:
  // Four counted entries cover a name with a slash, a repeated name and an empty content; the
  // bytes after them lie outside the count and must not show up as an entry.
  void SetUp() override {
    write_file(path("a.dat"), archive_header(4) + entry("music/a.ogg", "AAAA") +
                                  entry("x", "first") + entry("x", "second") + entry("zero", "") +
                                  "trailing");
  }
};

TEST_F(ArchiveReading, NamesAreMatchedByteForByte) {
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  EXPECT_EQ(archive.list_files(), (std::vector<std::string>{"music/a.ogg", "x", "x", "zero"}));
  EXPECT_EQ(archive.file_count(), 4);
  EXPECT_TRUE(archive.file_exists("music/a.ogg"));
  EXPECT_EQ(archive.get_file(std::string("music/a.ogg"))->getvalue(), "AAAA");
  EXPECT_FALSE(archive.file_exists("Music/a.ogg"));
  EXPECT_FALSE(archive.get_file("Music/a.ogg").has_value());
  EXPECT_FALSE(archive.file_exists("music\\a.ogg"));
  EXPECT_FALSE(archive.extract_file("nothing", path("out")));
  // A name that is not found must be noticed before the output is opened, or an empty file would
  // be left behind.
  EXPECT_FALSE(std::filesystem::exists(path("out")));
}

TEST_F(ArchiveReading, StreamsAreIndependentAndStartAtZero) {
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  std::optional<bramblet::ByteStream> one = archive.get_file("x");
  std::optional<bramblet::ByteStream> two = archive.get_file("x");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->tell(), 0);
  EXPECT_EQ(one->read(3), "fir");
  EXPECT_EQ(two->read(), "first");
  EXPECT_EQ(one->read(), "st");
  // "first" has five bytes, so two back from the end is position 3, and the read of 10 that
  // follows is clamped to the two bytes left.
  EXPECT_EQ(one->seek(-2, bramblet::ByteStream::Whence::end), 3);
  EXPECT_EQ(one->read(10), "st");
  // A refused seek throws before the position is assigned, so the stream remains usable.
  EXPECT_THROW(one->seek(-1), std::invalid_argument);
  // A position past the end is allowed; the remaining length is clamped from 5 - 100 to 0, so the
  // read gives an empty string.
  one->seek(100);
  EXPECT_EQ(one->read(), "");

  std::optional<bramblet::ByteStream> empty = archive.get_file("zero");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size(), 0);
}

TEST_F(ArchiveReading, ExtractWritesExactlyTheEntry) {
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  // The old content is longer than the five bytes of "first", so an output that was not truncated
  // would keep a tail and fail the comparison.
  write_file(path("out"), "longer previous content");
  ASSERT_TRUE(archive.extract_file("x", path("out")));
  EXPECT_EQ(read_file(path("out")), "first");
  ASSERT_TRUE(archive.extract_file("zero", path("zero.out")));
  EXPECT_TRUE(std::filesystem::exists(path("zero.out")));
  EXPECT_EQ(std::filesystem::file_size(path("zero.out")), 0u);
  // Operations set the position themselves, whatever the one before left.
  EXPECT_EQ(archive.get_file("music/a.ogg")->getvalue(), "AAAA");
}

TEST_F(ArchiveReading, NothingIsReadOutsideReadMode) {
  bramblet::bramblet archive;
  // The lambda captures the archive by reference, so the same checks apply to whatever state it is
  // in at each call: before any open, while writing and after closing.
  auto expect_nothing = [&] {
    EXPECT_FALSE(archive.list_files().has_value());
    EXPECT_FALSE(archive.get_file("x").has_value());
    EXPECT_FALSE(archive.file_exists("x"));
    EXPECT_FALSE(archive.extract_file("x", path("out")));
    EXPECT_EQ(archive.file_count(), -1);
  };
  expect_nothing();
  archive.create(path("new.dat"));
  // The entry has the very name that is looked up next, so the refusal must come from the mode and
  // not from a missing name.
  archive.add_bytes("data", "x");
  expect_nothing();
  archive.open(path("a.dat"));
  EXPECT_EQ(archive.file_count(), 4);
  archive.close();
  EXPECT_FALSE(archive.active());
  expect_nothing();
  EXPECT_FALSE(std::filesystem::exists(path("out")));
}

TEST_F(ArchiveReading, AnEmptyListIsNotNothing) {
  write_file(path("empty.dat"), archive_header(0));
  bramblet::bramblet archive;
  archive.open(path("empty.dat"));
  // An open archive without entries gives a list that is present but empty, and a count of 0;
  // outside read mode the list has no value and the count is -1.
  ASSERT_TRUE(archive.list_files().has_value());
  EXPECT_TRUE(archive.list_files().empty());
  EXPECT_EQ(archive.file_count(), 0);
  EXPECT_FALSE(archive.file_exists(""));
}

TEST_F(ArchiveReading, TheIndexIsNotRefreshedFromDisk) {
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  // The file changes while the archive is open. Only the count and the lookup are checked, since
  // the stored offsets no longer describe the new bytes.
  write_file(path("a.dat"), archive_header(1) + entry("other", "z"));
  EXPECT_EQ(archive.file_count(), 4);
  EXPECT_FALSE(archive.file_exists("other"));
}

TEST_F(ArchiveReading, FileErrorsReachTheCaller) {
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  // An output that cannot be created fails before the archive is read.
  EXPECT_THROW(archive.extract_file("x", path("no/folder/out")), std::filesystem::filesystem_error);
  EXPECT_EQ(archive.file_count(), 4);

  // Extracting over the archive itself is refused instead of wiping it.
  const std::string archive_bytes = read_file(path("a.dat"));
  EXPECT_THROW(archive.extract_file("x", path("a.dat")), std::filesystem::filesystem_error);
  // A hard link has another path but the same device and inode, so comparing path text would miss
  // it and opening the output would truncate the archive.
  std::filesystem::create_hard_link(path("a.dat"), path("link.dat"));
  EXPECT_THROW(archive.extract_file("x", path("link.dat")), std::filesystem::filesystem_error);
  EXPECT_EQ(read_file(path("a.dat")), archive_bytes);
  EXPECT_EQ(archive.get_file("x")->getvalue(), "first");

  EXPECT_THROW(archive.open(path("missing.dat")), std::filesystem::filesystem_error);
  // A failed open still lets go of the archive that was open before, leaving the object closed
  // rather than on its old file.
  EXPECT_FALSE(archive.active());
  EXPECT_EQ(archive.file_count(), -1);

  std::filesystem::create_directory(path("folder"));
  EXPECT_THROW(archive.open(path("folder")), std::filesystem::filesystem_error);
  EXPECT_EQ(archive.mode(), bramblet::BRAM_CLOSED);
}

// Satisfied by a type whose unary * compiles, which lets the test below assert at compile time
// that the list offers none.
template <typename T>
concept Dereferenceable = requires(T list) {
  *list;
};

// The list is the range itself and owns its names: walking a temporary one, or taking its names
// out of a temporary, stays valid (ASan would see a dangling walk), and there is no dereference
// that could hand out a reference into a temporary.
TEST_F(ArchiveReading, ListedNamesCannotDangle) {
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  static_assert(!Dereferenceable<decltype(archive.list_files())>);
  std::vector<std::string> walked;
  for (const std::string& name : archive.list_files()) walked.push_back(name);
  EXPECT_EQ(walked, (std::vector<std::string>{"music/a.ogg", "x", "x", "zero"}));
  walked.clear();
  // Before C++23 the temporary list is destroyed before the loop body runs, so names() called on a
  // temporary must hand over the names themselves and not a reference into it.
  for (const std::string& name : archive.list_files().names()) walked.push_back(name);
  EXPECT_EQ(walked.size(), 4u);
  const std::string last = archive.list_files()[3];
  EXPECT_EQ(last, "zero");
  for (const std::string& name : archive.list_files().value_or({"fallback"}))
    EXPECT_NE(name, "fallback");

  // A list outlives the archive's index.
  const bramblet::NameList kept = archive.list_files();
  archive.close();
  EXPECT_EQ(kept, (std::vector<std::string>{"music/a.ogg", "x", "x", "zero"}));
  // Once closed there is no list, so the fallback is returned; the loop above showed the real
  // names winning while the archive was open.
  EXPECT_EQ(archive.list_files().value_or({"fallback"}), std::vector<std::string>{"fallback"});
}

TEST_F(ArchiveReading, RefusedArchiveStaysOpenUntilClosed) {
  write_file(path("bad.dat"), "not an archive");
  bramblet::bramblet archive;
  // The file itself opened and only its content was refused, so the archive stays active with an
  // empty index, unlike after a missing path.
  EXPECT_THROW(archive.open(path("bad.dat")), bramblet::BadBramblet);
  EXPECT_TRUE(archive.active());
  EXPECT_EQ(archive.list_files(), std::vector<std::string>{});
  EXPECT_EQ(archive.file_count(), 0);
  // Opening another archive needs no close first, and the index is replaced.
  archive.open(path("a.dat"));
  EXPECT_EQ(archive.file_count(), 4);
}

}  // namespace
