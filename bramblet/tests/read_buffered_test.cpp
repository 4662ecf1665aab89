// The chunk sequence over an open file: sizes, limits and where it leaves the file.
#include "read_buffered.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "test_support.h"

namespace {

// Runs read_buffered over a sparse 45 MiB file and checks chunk sizes, first bytes and the final
// file position. SetUp rebuilds the file for each test, and chunks() drains one sequence into a
// list that the tests compare. Reading starts at the file's current position, so tests seek before
// reusing a file. A limit of 0 means reading to the end.
constexpr std::int64_t MIB = 1024 * 1024;
constexpr std::int64_t CHUNK = 20 * MIB;

class ReadBuffered : public common::testing::TempFolderTest {
 protected:
  void SetUp() override {
    // 45 MiB, sparse, with each byte position's low byte at the chunk starts.
    std::ofstream(path("45.bin"), std::ios::binary).close();
    std::filesystem::resize_file(path("45.bin"), 45 * MIB);
    std::fstream file(path("45.bin"), std::ios::binary | std::ios::in | std::ios::out);
    for (std::int64_t at : {std::int64_t{0}, CHUNK, 2 * CHUNK, 45 * MIB - 1}) {
      file.seekp(at);
      // The integer division gives the marks 1, 21, 41 and, for the last byte, 45, so a chunk's
      // first byte tells where it started.
      file.put(static_cast<char>(at / MIB + 1));
    }
  }

  struct Chunk {
    std::int64_t size;
    char first;
  };

  // Keeps only the size and first byte of a chunk, so nothing refers to its view once the loop
  // moves on.
  std::vector<Chunk> chunks(bramblet::BinaryFile& file, std::int64_t buffsize, std::int64_t until) {
    std::vector<Chunk> out;
    for (std::string_view chunk : bramblet::read_buffered(file, buffsize, until)) {
      EXPECT_FALSE(chunk.empty());
      out.push_back({static_cast<std::int64_t>(chunk.size()), chunk.front()});
    }
    return out;
  }
};

TEST_F(ReadBuffered, DeliversTheRestOfTheFileInChunks) {
  bramblet::BinaryFile file(path("45.bin"), bramblet::BinaryFile::Mode::read);
  const std::vector<Chunk> got = chunks(file, CHUNK, 0);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].size, CHUNK);
  EXPECT_EQ(got[1].size, CHUNK);
  EXPECT_EQ(got[2].size, 5 * MIB);
  EXPECT_EQ(got[0].first, 1);
  EXPECT_EQ(got[1].first, 21);
  EXPECT_EQ(got[2].first, 41);
  EXPECT_EQ(file.tell(), 45 * MIB);
}

TEST_F(ReadBuffered, StopsAtTheLimitWithoutAnotherRead) {
  bramblet::BinaryFile file(path("45.bin"), bramblet::BinaryFile::Mode::read);
  const std::vector<Chunk> got = chunks(file, CHUNK, 40 * MIB);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size, CHUNK);
  EXPECT_EQ(got[1].size, CHUNK);
  // Five MiB remain in the file, so a further read would have moved the position past 40 MiB.
  EXPECT_EQ(file.tell(), 40 * MIB);

  file.seek(0);
  const std::vector<Chunk> small = chunks(file, CHUNK, 1000);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].size, 1000);
  EXPECT_EQ(file.tell(), 1000);
}

TEST_F(ReadBuffered, LimitCountsFromTheStartPositionAndTrimsTheLastChunk) {
  bramblet::BinaryFile file(path("45.bin"), bramblet::BinaryFile::Mode::read);
  file.seek(CHUNK);
  // From 20 MiB on, the limit leaves one full chunk of 15 MiB and then 5 MiB + 1 byte. The second
  // chunk starts at 35 MiB, inside a hole, hence its first byte 0.
  const std::vector<Chunk> got = chunks(file, 15 * MIB, 20 * MIB + 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size, 15 * MIB);
  EXPECT_EQ(got[0].first, 21);
  EXPECT_EQ(got[1].size, 5 * MIB + 1);
  EXPECT_EQ(got[1].first, 0);
  EXPECT_EQ(file.tell(), 2 * CHUNK + 1);

  // A limit beyond the file ends where the file does.
  file.seek(44 * MIB);
  const std::vector<Chunk> tail = chunks(file, CHUNK, 30 * MIB);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].size, MIB);
}

TEST_F(ReadBuffered, EmptyRestGivesNoChunkAndSizeMustBePositive) {
  bramblet::BinaryFile file(path("45.bin"), bramblet::BinaryFile::Mode::read);
  file.seek(45 * MIB);
  EXPECT_TRUE(chunks(file, CHUNK, 0).empty());
  // Seeking past the end is allowed, and reading from there gives no chunk even with a limit set.
  file.seek(50 * MIB);
  EXPECT_TRUE(chunks(file, CHUNK, 10).empty());
  // The exception comes from the call itself, before any iteration.
  EXPECT_THROW(bramblet::read_buffered(file, 0), std::invalid_argument);
  EXPECT_THROW(bramblet::read_buffered(file, -5), std::invalid_argument);
}

TEST_F(ReadBuffered, ReadsFilesThatReportNoSize) {
  // Pseudo-files report a size of 0 but hold bytes all the same.
  const std::filesystem::path source = "/proc/self/cmdline";
  if (!std::filesystem::exists(source) || std::filesystem::file_size(source) != 0) {
    GTEST_SKIP() << "no pseudo-file here";
  }
  const std::string expected = common::testing::read_file(source);
  // With nothing to read, the comparisons below would pass without proving anything.
  ASSERT_FALSE(expected.empty());
  bramblet::BinaryFile file(source, bramblet::BinaryFile::Mode::read);
  std::string got;
  for (std::string_view chunk : bramblet::read_buffered(file, CHUNK)) got.append(chunk);
  EXPECT_EQ(got, expected);

  // The same must hold with a limit: three bytes arrive although the reported size is 0.
  file.seek(0);
  got.clear();
  for (std::string_view chunk : bramblet::read_buffered(file, CHUNK, 3)) got.append(chunk);
  EXPECT_EQ(got, expected.substr(0, 3));
}

}  // namespace
