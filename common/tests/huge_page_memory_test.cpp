/*
 * Checks that mapped memory starts on a huge page boundary, reads as zero and can be written up to
 * its last byte, for sizes that are and are not multiples of a huge page.
 */
#include "common/huge_page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(HugePageMemory, IsAlignedZeroedAndWritableWhateverItsSize) {
  for (const std::size_t bytes : {common::HUGE_PAGE_SIZE, 3 * common::HUGE_PAGE_SIZE,
                                  common::HUGE_PAGE_SIZE + 4096, std::size_t{4096}}) {
    char* data = common::map_huge_page_memory(bytes);
    ASSERT_NE(data, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % common::HUGE_PAGE_SIZE, 0u) << bytes;
    EXPECT_EQ(data[0], 0) << bytes;
    EXPECT_EQ(data[bytes / 2], 0) << bytes;
    EXPECT_EQ(data[bytes - 1], 0) << bytes;
    // Filling the whole range would fault if less were mapped than asked for.
    std::memset(data, 0x5a, bytes);
    EXPECT_EQ(data[bytes - 1], 0x5a) << bytes;
    common::unmap_huge_page_memory(data, bytes);
  }
}

}  // namespace
