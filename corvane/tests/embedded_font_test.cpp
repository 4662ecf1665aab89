// The font the library carries is the font file, byte for byte: the build writes it out as an
// array, and a lost or altered byte could still load as a damaged font.
#include "embedded_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(EmbeddedFont, HoldsTheFontFileByteForByte) {
  std::ifstream file(CORVANE_FONT_FILE, std::ios::binary);
  ASSERT_TRUE(file) << CORVANE_FONT_FILE;
  const std::vector<unsigned char> expected((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
  const std::span<const unsigned char> embedded = corvane::detail::embedded_font();
  ASSERT_EQ(embedded.size(), expected.size());
  EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), expected.begin()));
}

}  // namespace
