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

// The player's languages are set and the services' host names lead to a loopback port that
// takes the connection and never answers; the game ends while the translation waits on it,
// however it ends.
TEST_F(TranslatedLine, StillWaitingOnTheServiceWhenTheGameEndsStopsCleanly) {
  write(folder() / "hosts",
        "127.0.0.1 localhost\n"
        "127.0.0.1 api.mymemory.translated.net translate-pa.googleapis.com\n");
  const std::string held_services =
      "'" TARNWICK_HELD_SERVICES "' '" + (folder() / "hosts").string() + "'";
  // Time for the translation to reach the service before the game ends.
  std::string translate_and_wait = "wait Return type:hello wait Down Return Home T ";
  for (int step = 0; step < 20; ++step) translate_and_wait += "wait ";
  const struct {
    const char* ending;
    const char* keys;
    int status;
  } cases[] = {
      {"the player quits", "Escape Down Down Down Return", 0},
      {"the core ends the process", "exit", 1},
      {"the core fails with an error", "throw", 1},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder() / "data");
    const ProgramRun first = run(translate_and_wait + c.keys,
                                 "TARNWICK_STANDIN_LANGUAGES='english arabic'", held_services);
    EXPECT_EQ(first.status, c.status) << c.ending << "\n" << first.output;
    EXPECT_THAT(first.output, Not(HasSubstr("Sanitizer"))) << c.ending;
    // The translation reached the service, which never answers: it still waited at the end.
    EXPECT_THAT(first.output, HasSubstr("connection(s) held")) << c.ending;
    EXPECT_THAT(first.output, Not(HasSubstr("held_services: 0 connection(s)"))) << c.ending;
    ASSERT_TRUE(fs::exists(folder() / "data" / "buffers3.dat")) << c.ending << "\n" << first.output;

    const ProgramRun second = run("wait Down Return Left Right Home Escape Down Down Return");
    EXPECT_EQ(second.status, 0) << c.ending << "\n" << second.output;
    EXPECT_THAT(second.output, HasSubstr("General_Chats. 1\nYou: hello.")) << c.ending;
  }
}

}  // namespace
}  // namespace startup_test
