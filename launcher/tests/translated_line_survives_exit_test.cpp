// The real `tarnwick` program with the stand-in core: a line translated on the read screen must
// neither end the program at exit nor keep the snapshot from being written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "installed_game.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

using TranslatedLine = InstalledGame;

TEST_F(TranslatedLine, IsReadBackAtTheNextStart) {
  // Write a line, translate it on the read screen (no language chosen), quit.
  const ProgramRun first =
      run("wait Return type:hello wait Down Return Home T wait Escape Down Down Down Return");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_THAT(first.output, HasSubstr("No language selected for translation"));
  EXPECT_THAT(first.output, Not(HasSubstr("terminate called")));
  ASSERT_TRUE(fs::exists(folder() / "data" / "buffers3.dat")) << first.output;

  const ProgramRun second = run("wait Down Return Left Right Home Escape Down Down Return");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_THAT(second.output, HasSubstr("General_Chats. 1\nYou: hello."));
}

}  // namespace
}  // namespace startup_test
