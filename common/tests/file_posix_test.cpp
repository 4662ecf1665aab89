// What only POSIX systems do: FIFOs, and replacing a file that is open. The rest of the file
// contract is in file_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/file.h"
#include "scratch_folder.h"

namespace {

using FifoTest = common::platform_testing::ScratchFolderTest;
using OpenFileTest = common::platform_testing::ScratchFolderTest;
using common::platform_testing::read_bytes;
using common::platform_testing::write_bytes;

TEST_F(FifoTest, AFifoWithoutAWriterIsRefusedAtOnceAsNoFile) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::error_code error;
  // Opening it for reading would wait for a writer forever if it were opened as it is.
  const common::File file = common::File::open(path("pipe"), common::File::Mode::read, error);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(error, std::errc::not_supported);
  EXPECT_FALSE(common::is_regular_file(path("pipe")));
  EXPECT_EQ(common::read_regular_file(path("pipe")), std::nullopt);
}

TEST_F(FifoTest, AFifoUnderATemporarysNameIsLeftAlone) {
  const std::string name = "t" + std::string(common::TEMPORARY_MARK) + "1-2-3";
  ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
  EXPECT_EQ(common::remove_stale_temporaries(path("t")), 0u);
  EXPECT_EQ(entries(), std::vector<std::string>{name});
}

TEST_F(OpenFileTest, AReaderKeepsReadingTheFileThatWasReplacedUnderIt) {
  write_bytes(path("target"), "old");
  std::error_code error;
  const common::File reader = common::File::open(path("target"), common::File::Mode::read, error);
  ASSERT_FALSE(error);
  common::write_file_atomically(path("target"), "new");
  EXPECT_EQ(read_bytes(path("target")), "new");
  char got[3];
  EXPECT_EQ(reader.read_at(got, 3, 0, error), 3u);
  EXPECT_EQ(std::string(got, 3), "old");
  EXPECT_FALSE(reader.is_same_file(path("target")));
}

}  // namespace
