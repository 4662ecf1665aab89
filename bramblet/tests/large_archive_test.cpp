// Entries around the one-piece limit, and offsets past what 32 bits can hold. Large files are
// sparse, with marker bytes where chunks meet, so little disk is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bramblet/archive.h"
#include "test_support.h"

namespace {

using bramblet_test::archive_header;
using bramblet_test::le32;

// Builds archives tens of MiB to over 4 GiB long and checks that copying, indexing and reading
// keep exact byte positions. The helpers create sparse inputs, put non-zero marks in the holes and
// compare two files block by block. Two tests write through add_file and then reopen the result
// with the same archive object; the third lays out the archive bytes by hand. Expected offsets
// follow from the layout: a 16-byte header, then for each entry 16 bytes of fields, the name and
// the content.
constexpr std::int64_t LIMIT = 52428800;
constexpr std::int64_t CHUNK = 20971520;

// The file must already exist, because opening with both in and out neither creates nor truncates
// it. Seeking past the end before writing leaves a hole that reads as zeros.
void write_at(const std::filesystem::path& path, std::int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

// A sparse file of `size` bytes with a distinct byte on each side of every chunk boundary.
void make_marked_file(const std::filesystem::path& path, std::int64_t size) {
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
  int mark = 1;
  // For a size of LIMIT + 1 the marks 1 to 6 land at 0, CHUNK - 1, CHUNK, 2 * CHUNK - 1, 2 * CHUNK
  // and LIMIT. A chunk that is lost, repeated or shifted therefore shows up against the zeros
  // around them.
  for (std::int64_t at : {std::int64_t{0}, CHUNK - 1, CHUNK, 2 * CHUNK - 1, 2 * CHUNK, size - 1}) {
    if (at < size) write_at(path, at, std::string(1, static_cast<char>(mark++)));
  }
}

// Whether `a` and `b` hold the same `length` bytes from `offset` on, compared in blocks.
bool same_bytes(const std::filesystem::path& a, const std::filesystem::path& b, std::int64_t offset,
                std::int64_t length) {
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  in_a.seekg(offset);
  in_b.seekg(offset);
  std::vector<char> block_a(1 << 20);
  std::vector<char> block_b(1 << 20);
  for (std::int64_t done = 0; done < length;) {
    const auto take = static_cast<std::streamsize>(std::min<std::int64_t>(length - done, 1 << 20));
    in_a.read(block_a.data(), take);
    in_b.read(block_b.data(), take);
    // A file that ends inside the range counts as different. Bytes after the range go unnoticed,
    // so callers check the file sizes separately.
    if (in_a.gcount() != take || in_b.gcount() != take) return false;
    if (!std::equal(block_a.begin(), block_a.begin() + take, block_b.begin())) return false;
    done += take;
  }
  return true;
}

class LargeArchive : public common::testing::TempFolderTest {};

TEST_F(LargeArchive, EntriesAroundTheOnePieceLimitCopyExactly) {
  make_marked_file(path("limit.bin"), LIMIT);
  make_marked_file(path("over.bin"), LIMIT + 1);
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  ASSERT_TRUE(archive.add_file(path("limit.bin"), "limit"));
  ASSERT_TRUE(archive.add_file(path("over.bin"), "over"));
  ASSERT_TRUE(archive.add_bytes("tail", "tail"));
  // Both large entries take 52428821 bytes, since the shorter name of the second offsets its extra
  // content byte; the total is 104857682.
  EXPECT_EQ(
      std::filesystem::file_size(path("a.dat")),
      static_cast<std::uintmax_t>(16 + (16 + 5 + LIMIT) + (16 + 4 + LIMIT + 1) + (16 + 4 + 4)));

  archive.open(path("a.dat"));
  ASSERT_EQ(archive.file_count(), 3);
  EXPECT_EQ(archive.files()[1].content_length, LIMIT + 1);
  ASSERT_TRUE(archive.extract_file("limit", path("limit.out")));
  ASSERT_TRUE(archive.extract_file("over", path("over.out")));
  EXPECT_EQ(std::filesystem::file_size(path("limit.out")), static_cast<std::uintmax_t>(LIMIT));
  EXPECT_EQ(std::filesystem::file_size(path("over.out")), static_cast<std::uintmax_t>(LIMIT + 1));
  EXPECT_TRUE(same_bytes(path("limit.bin"), path("limit.out"), 0, LIMIT));
  EXPECT_TRUE(same_bytes(path("over.bin"), path("over.out"), 0, LIMIT + 1));

  std::optional<bramblet::ByteStream> over = archive.get_file("over");
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(over->size(), LIMIT + 1);
  // Mark 3 is the first byte of the second chunk and mark 6 the single byte past LIMIT, so these
  // two catch a misplaced chunk and a dropped tail.
  EXPECT_EQ(over->getvalue()[CHUNK], 3);
  EXPECT_EQ(over->getvalue()[LIMIT], 6);
  EXPECT_EQ(archive.get_file("tail")->getvalue(), "tail");
}

TEST_F(LargeArchive, EntriesBeyondFourGibibytesAreIndexedAndRead) {
  // Two entries of the largest length, both holes, then a small one past 4 GiB.
  const std::int64_t big = INT32_MAX;
  // The sums need 64 bits: second is 2147483680, already above INT32_MAX, and third is 4294967344,
  // which is 48 past 4 GiB.
  const std::int64_t second = 16 + 16 + 1 + big;
  const std::int64_t third = second + 16 + 1 + big;
  {
    // Creates the empty file that write_at needs. The contents of "a" and "b" are never written;
    // the later writes turn them into holes.
    std::ofstream(path("huge.dat"), std::ios::binary).close();
    write_at(path("huge.dat"), 0, archive_header(3) + "SFPv" + le32(1) + le32(0) + le32(big) + "a");
    write_at(path("huge.dat"), second, "SFPv" + le32(1) + le32(0) + le32(big) + "b");
    write_at(path("huge.dat"), third, "SFPv" + le32(4) + le32(0) + le32(5) + "tail" + "hello");
  }
  bramblet::bramblet archive;
  archive.open(path("huge.dat"));
  ASSERT_EQ(archive.file_count(), 3);
  EXPECT_EQ(archive.files()[1].start_offset, second + 17);
  EXPECT_EQ(archive.files()[2].start_offset, third + 20);
  // The content starts at 4294967364; cut to 32 bits that would be 68, inside the first entry.
  EXPECT_GT(archive.files()[2].start_offset, std::int64_t{1} << 32);
  EXPECT_EQ(archive.get_file("tail")->getvalue(), "hello");
  ASSERT_TRUE(archive.extract_file("tail", path("tail.out")));
  EXPECT_EQ(common::testing::read_file(path("tail.out")), "hello");
}

TEST_F(LargeArchive, AddingTheArchiveToItselfCopiesItsSizeAtTheStart) {
  make_marked_file(path("over.bin"), LIMIT + 1);
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  ASSERT_TRUE(archive.add_file(path("over.bin"), "over"));
  // Taken before the second add, this is the length the "self" entry must have: 16 + 16 + 4 +
  // LIMIT + 1 = 52428837, again above LIMIT.
  const auto before = static_cast<std::int64_t>(std::filesystem::file_size(path("a.dat")));
  // The source grows while it is copied; the copy still ends at the size it had.
  ASSERT_TRUE(archive.add_file(path("a.dat"), "self"));
  archive.open(path("a.dat"));
  ASSERT_EQ(archive.file_count(), 2);
  EXPECT_EQ(archive.files()[1].content_length, before);
  // The file must end right where the "self" content does, so none of the bytes appended during
  // the copy were copied again.
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path("a.dat"))),
            archive.files()[1].start_offset + before);
  ASSERT_TRUE(archive.extract_file("self", path("self.out")));
  // Only the count in the header has changed since.
  EXPECT_EQ(common::testing::read_file(path("self.out")).substr(0, 16), archive_header(1));
  // Skips the 16 header bytes, where the copy still holds count 1 and the archive now holds 2.
  EXPECT_TRUE(same_bytes(path("self.out"), path("a.dat"), 16, before - 16));
}

}  // namespace
