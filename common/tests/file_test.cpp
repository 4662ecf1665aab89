/*
 * Pins down the contract of common::File and of the free functions for whole reads, renaming and
 * removal, on real files in a scratch folder. Many tests lay files down with write_bytes, open
 * them through open_or_fail, act on the handle and read the result back by name with read_bytes,
 * so that handle and disk are checked against each other. Failures arrive in a std::error_code
 * handed to the call, and a test often reuses one variable for several calls, so a check has to
 * follow the call it is about.
 */
#include "common/file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using common::File;
using common::platform_testing::read_bytes;
using common::platform_testing::write_bytes;
using FileTest = common::platform_testing::ScratchFolderTest;

#ifdef _WIN32
// A name that exists and can be opened, yet is no regular file: reading must refuse it, while an
// append handle on it may be had.
const fs::path A_DEVICE = "NUL";
#else
const fs::path A_DEVICE = "/dev/null";
#endif

// Reports a failed open with EXPECT, since gtest's ASSERT macros cannot be used in a function that
// returns a value. After a failure the test goes on with whatever open returned.
File open_or_fail(const fs::path& path, File::Mode mode) {
  std::error_code error;
  File file = File::open(path, mode, error);
  EXPECT_FALSE(error) << path << ": " << error.message();
  return file;
}

TEST_F(FileTest, PositionalReadsReturnWhatLiesAtTheirOffsetUpToTheEnd) {
  // Ten digits, a zero byte and three letters: the last byte is at offset 13, and 14 is the end.
  write_bytes(path("records"), std::string("0123456789\0abc", 14));
  const File file = open_or_fail(path("records"), File::Mode::read);
  const struct {
    std::int64_t offset;
    std::size_t length;
    std::string expected;
  } cases[] = {
      {0, 4, "0123"},
      {6, 4, "6789"},
      {9, 3, std::string("9\0a", 3)},  // a zero byte is data like any other
      {11, 10, "abc"},                 // the end comes first
      {14, 5, ""},                     // at the end
      {1000, 5, ""},                   // past it
      {3, 0, ""},
  };
  // Of a regular file, one request gives what the full read gives: fewer bytes only at the end.
  for (const auto read : {&File::read_at, &File::read_once_at}) {
    for (const auto& c : cases) {
      // The filler shows up in the comparison if a read counts bytes that it did not store.
      std::string got(c.length, '?');
      std::error_code error;
      // Cutting the buffer to the returned count lets one comparison check count and bytes
      // together: at offset 11, ten bytes are asked for, 3 come back, and "abc" remains.
      got.resize((file.*read)(got.data(), got.size(), c.offset, error));
      EXPECT_FALSE(error) << c.offset;
      EXPECT_EQ(got, c.expected) << c.offset;
    }
    char byte = 0;
    std::error_code error;
    // A negative offset is an invalid argument, not a position counted from the end.
    EXPECT_EQ((file.*read)(&byte, 1, -1, error), 0u);
    EXPECT_EQ(error, std::errc::invalid_argument);
  }
}

TEST_F(FileTest, ReadsOfOneFileFromSeveralThreadsEachGetTheirOwnOffset) {
  std::string content;
  for (int i = 0; i < 4096; ++i) content += static_cast<char>('a' + i % 26);
  write_bytes(path("shared"), content);
  const File file = open_or_fail(path("shared"), File::Mode::read);
  std::vector<std::thread> readers;
  // One counter for each thread, read after the joins, so none needs a lock.
  std::vector<int> wrong(8, 0);
  for (int reader = 0; reader < 8; ++reader) {
    // The reader's number is captured by value, because the loop changes it while threads run.
    readers.emplace_back([&, reader] {
      // Reader 0 takes offsets 0, 8, 16, reader 1 takes 1, 9, 17, and so on, so together they
      // cover 0 to 3999. The last read ends before 4015, within the 4096 bytes, so every read must
      // come back full.
      for (std::int64_t offset = reader; offset < 4000; offset += 8) {
        char got[16];
        std::error_code error;
        if (file.read_at(got, sizeof(got), offset, error) != sizeof(got) ||
            std::string(got, sizeof(got)) != content.substr(offset, sizeof(got))) {
          ++wrong[reader];
        }
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST_F(FileTest, AppendsGoToTheEndEvenWhenAnotherHandleWroteThereMeanwhile) {
  File first = open_or_fail(path("log"), File::Mode::append);  // created when missing
  File second = open_or_fail(path("log"), File::Mode::append);
  std::error_code error;
  // The first handle writes again after the second one. Its own last write ended at offset 5, so
  // going on from there would overwrite "two".
  for (const auto& [file, line] : {std::pair{&first, "one\r\n"}, std::pair{&second, "two\r\n"},
                                   std::pair{&first, "three\r\n"}}) {
    file->append(line, error);
    EXPECT_FALSE(error) << line;
  }
  // Binary: line ends stay exactly as written.
  EXPECT_EQ(read_bytes(path("log")), "one\r\ntwo\r\nthree\r\n");
  // An append handle also reads.
  char got[3] = {};
  // Offset 5 is just past "one\r\n", where the second line starts.
  EXPECT_EQ(second.read_at(got, 3, 5, error), 3u);
  EXPECT_EQ(std::string(got, 3), "two");
}

TEST_F(FileTest, AppendsToANewFileFollowEachOther) {
  for (const File::Mode mode :
       {File::Mode::create_new, File::Mode::write_truncate, File::Mode::read_write_truncate}) {
    // Filled anew in each round, so that a mode which failed to truncate would leave old bytes in
    // the final comparison.
    write_bytes(path("old"), "previous content");
    std::error_code error;
    fs::remove(path("new"));
    // create_new needs a free name, while the truncating modes need a file with something to lose.
    const fs::path target = mode == File::Mode::create_new ? path("new") : path("old");
    File file = open_or_fail(target, mode);
    file.append("first ", error);
    file.append("second", error);
    EXPECT_FALSE(error);
    file.close(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(read_bytes(target), "first second") << static_cast<int>(mode);
  }
}

TEST_F(FileTest, SizeIsThatOfTheOpenFileEvenAfterItsNameIsGone) {
  File file = open_or_fail(path("growing"), File::Mode::append);
  std::error_code error;
  EXPECT_EQ(file.size(error), 0);
  file.append(std::string(70000, 'x'), error);
  EXPECT_EQ(file.size(error), 70000);
  EXPECT_EQ(file.end_offset(error), 70000);
  // Measured on the handle, not by looking the name up again.
  common::remove_file(path("growing"), error);
  // Without the removal the size check below would prove nothing, so the test stops here.
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(file.size(error), 70000);
  EXPECT_FALSE(error);
}

TEST_F(FileTest, WritesAtOffsetsAndTruncation) {
  File file = open_or_fail(path("data"), File::Mode::read_write_truncate);
  std::error_code error;
  file.write_at("hello world", 0, error);
  // Replaces the byte at offset 6 in place; nothing after it moves.
  file.write_at("W", 6, error);
  file.write_at("!", 13, error);  // past the end: the gap reads as zeros
  EXPECT_FALSE(error);
  // Eleven bytes of text at 0 to 10, zeros at 11 and 12, and the mark at 13 make 14.
  EXPECT_EQ(read_bytes(path("data")), std::string("hello World\0\0!", 14));
  file.truncate(5, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(file.size(error), 5);
  EXPECT_EQ(read_bytes(path("data")), "hello");
}

TEST_F(FileTest, ReadingOpensOnlyRegularFiles) {
  write_bytes(path("plain"), "x");
  fs::create_directory(path("folder"));
  const struct {
    fs::path path;
    std::errc expected;
  } refused[] = {
      {path("missing"), std::errc::no_such_file_or_directory},
      {path("folder"), std::errc::is_a_directory},
      {A_DEVICE, std::errc::not_supported},
  };
  for (const auto& c : refused) {
    std::error_code error;
    // On POSIX systems a plain read-only open of a folder or of the null device succeeds, so these
    // refusals take a look at the kind of file, not just at the result of opening.
    const File file = File::open(c.path, File::Mode::read, error);
    EXPECT_FALSE(file.is_open()) << c.path;
    EXPECT_EQ(error, c.expected) << c.path << ": " << error.message();
    EXPECT_FALSE(common::is_regular_file(c.path)) << c.path;
  }
  EXPECT_TRUE(common::is_regular_file(path("plain")));
  std::error_code error;
  EXPECT_TRUE(open_or_fail(path("plain"), File::Mode::read).is_regular(error));
}

TEST_F(FileTest, CreatingNewRefusesANameThatIsTaken) {
  write_bytes(path("taken"), "mine");
  std::error_code error;
  const File file = File::open(path("taken"), File::Mode::create_new, error);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(error, std::errc::file_exists);
  // The old bytes show that the refused open did not truncate the file.
  EXPECT_EQ(read_bytes(path("taken")), "mine");
}

TEST_F(FileTest, AClosedFileReportsEveryUseAsAnError) {
  File file = open_or_fail(path("f"), File::Mode::append);
  std::error_code error;
  file.close(error);
  EXPECT_FALSE(error);
  EXPECT_FALSE(file.is_open());
  char byte;
  // The returned count is ignored here and below; what counts is the error that a closed file
  // gives.
  file.read_at(&byte, 1, 0, error);
  EXPECT_EQ(error, std::errc::bad_file_descriptor);
  file.read_once_at(&byte, 1, 0, error);
  EXPECT_EQ(error, std::errc::bad_file_descriptor);
  file.append("x", error);
  EXPECT_EQ(error, std::errc::bad_file_descriptor);
  file.size(error);
  EXPECT_EQ(error, std::errc::bad_file_descriptor);
  file.status(error);
  EXPECT_EQ(error, std::errc::bad_file_descriptor);
  // The append open above created the file, so opening it for reading finds it.
  File moved = open_or_fail(path("f"), File::Mode::read);
  File target = std::move(moved);
  EXPECT_FALSE(moved.is_open());  // NOLINT(bugprone-use-after-move): the contract under test
  EXPECT_TRUE(target.is_open());
}

TEST_F(FileTest, ALockExcludesEveryOtherHandleUntilItsFileCloses) {
  write_bytes(path("locked"), "data");
  File holder = open_or_fail(path("locked"), File::Mode::read);
  File other = open_or_fail(path("locked"), File::Mode::read);
  std::error_code error;
  // Both handles are open on the same file before either asks for the lock.
  ASSERT_TRUE(holder.try_lock(error));
  // Another handle of the same process is refused as another process would be.
  EXPECT_FALSE(other.try_lock(error));
  // Being refused is an answer, not a failure: the result is false and the error stays clear.
  EXPECT_FALSE(error);
  // A lock does not stand in the way of reading.
  char got[4];
  EXPECT_EQ(other.read_at(got, 4, 0, error), 4u);
  // No unlock is called; closing the holder is what frees the lock for the other handle.
  holder.close(error);
  EXPECT_TRUE(other.try_lock(error));
}

TEST_F(FileTest, SameFileIsTheOneUnderTheNameHoweverItIsSpelled) {
  write_bytes(path("a"), "a");
  write_bytes(path("b"), "b");
  const File file = open_or_fail(path("a"), File::Mode::read);
  EXPECT_TRUE(file.is_same_file(path("a")));
  // Leaves the scratch folder through ".." and comes back by its name, so the spelling differs
  // while the file is the same.
  EXPECT_TRUE(file.is_same_file(path(".") / ".." / path("a").parent_path().filename() / "a"));
  EXPECT_FALSE(file.is_same_file(path("b")));
  // A name with nothing under it is simply not the same file.
  EXPECT_FALSE(file.is_same_file(path("missing")));
}

// One query answers what is_regular and size answer, and tells files apart: a handle of the same
// name agrees, another file or a replacement renamed over the name does not.
TEST_F(FileTest, StatusTellsKindSizeAndWhichFileIsOpen) {
  File file = open_or_fail(path("log"), File::Mode::append);
  std::error_code error;
  file.append(std::string(70000, 'x'), error);
  const File::Status status = file.status(error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_TRUE(status.regular);
  EXPECT_EQ(status.size, 70000);
  // A second handle, opened in another mode, must still give the same identity, as it belongs to
  // the file and not to the handle.
  EXPECT_EQ(open_or_fail(path("log"), File::Mode::read).status(error).identity, status.identity);

  write_bytes(path("other"), "y");
  EXPECT_FALSE(open_or_fail(path("other"), File::Mode::read).status(error).identity ==
               status.identity);
  file.close(error);  // Windows renames nothing over an open file
  common::rename_replacing(path("other"), path("log"), error);
  ASSERT_FALSE(error) << error.message();
  // The name now leads to the file that was "other", hence a new identity and a size of 1.
  const File::Status replaced = open_or_fail(path("log"), File::Mode::read).status(error);
  EXPECT_FALSE(replaced.identity == status.identity);
  EXPECT_EQ(replaced.size, 1);

  // Opened for append because a read open refuses a device; status then tells that it is not
  // regular, without an error.
  EXPECT_FALSE(open_or_fail(A_DEVICE, File::Mode::append).status(error).regular);
  EXPECT_FALSE(error) << error.message();
}

TEST_F(FileTest, RenameReplacesAnExistingFileInOneStep) {
  write_bytes(path("target"), "old");
  write_bytes(path("new"), "new");
  std::error_code error;
  common::rename_replacing(path("new"), path("target"), error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(read_bytes(path("target")), "new");
  // The source's name is gone: the file moved and was not copied.
  EXPECT_EQ(entries(), std::vector<std::string>{"target"});

  // With no source the rename fails and the target keeps its bytes.
  common::rename_replacing(path("missing"), path("target"), error);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(read_bytes(path("target")), "new");
}

TEST_F(FileTest, RemovingAFileThatIsGoneIsSuccess) {
  write_bytes(path("doomed"), "x");
  std::error_code error;
  common::remove_file(path("doomed"), error);
  EXPECT_FALSE(error);
  // The wanted state, no file under that name, already holds, so no error is given.
  common::remove_file(path("doomed"), error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(entries().empty());
}

TEST_F(FileTest, WholeRegularFilesAreReadUpToALimit) {
  // 8 + 2 + 8 + 1 = 19 bytes, the final zero included. The limits of 19 and 18 below lie on either
  // side of the edge: a file exactly at the limit is read, and one byte more gives no value
  // instead of a shortened text.
  write_bytes(path("text"), std::string("line one\r\nline two\0", 19));
  fs::create_directory(path("folder"));
  const struct {
    fs::path path;
    std::int64_t limit;
    std::optional<std::string> expected;
  } cases[] = {
      {path("text"), INT64_MAX, std::string("line one\r\nline two\0", 19)},
      {path("text"), 19, std::string("line one\r\nline two\0", 19)},
      {path("text"), 18, std::nullopt},
      {path("missing"), INT64_MAX, std::nullopt},
      {path("folder"), INT64_MAX, std::nullopt},
      {A_DEVICE, INT64_MAX, std::nullopt},
  };
  for (const auto& c : cases) {
    // A missing file, a folder, a device and a file over the limit all give the same nullopt, so a
    // caller cannot tell them apart.
    EXPECT_EQ(common::read_regular_file(c.path, c.limit), c.expected) << c.path << " " << c.limit;
  }
}

}  // namespace
