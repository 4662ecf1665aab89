// FIFOs exist only on POSIX systems; the rest of the file contract is in file_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <system_error>

#include "common/atomic_file.h"
#include "common/file.h"
#include "scratch_folder.h"

namespace {

using FifoTest = common::platform_testing::ScratchFolderTest;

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

}  // namespace
