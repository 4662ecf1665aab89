// The real `tarnwick` program with the stand-in core: a line translated on the read screen must
// neither end the program at exit nor keep the snapshot from being written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "common/testing/library_folder.h"
#include "common/testing/third_party_leaks.h"
#include "temp_folder.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The status stays -1 when the shell that runs the program did not exit normally.
struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and error together
};

class TranslatedLine : public TempFolderTest {
 protected:
  void SetUp() override {
    const fs::path lib = common::testing::library_folder();
    fs::create_directories(game() / "bin" / "_internal" / "nacl");
    fs::create_directories(game() / "lib");
    // A copy and not a link, since /proc/self/exe resolves links and would lead the program to the
    // build folder.
    fs::copy_file(lib.parent_path() / "bin" / "tarnwick", game() / "bin" / "tarnwick");
    write(game() / "bin" / "_internal" / "phonon.dll", "");
    write(game() / "bin" / "_internal" / "nacl" / "_sodium.so", "");
    write(folder() / "third_party_leaks.supp", common::testing::THIRD_PARTY_LEAKS);
    for (const fs::directory_entry& entry : fs::directory_iterator(lib)) {
      fs::create_symlink(entry.path(), game() / "lib" / entry.path().filename());
    }
  }

  fs::path game() const { return folder() / "game"; }

  ProgramRun run(const std::string& keys) const {
    // `keys` stands between single quotes and so must not contain one. The command starts from
    // "/", and timeout ends a hanging program after 120 seconds with status 124.
    const std::string command =
        "cd / && SDL_VIDEODRIVER=dummy LSAN_OPTIONS=print_suppressions=0:suppressions='" +
        (folder() / "third_party_leaks.supp").string() + "' TARNWICK_DATA_DIR='" +
        (folder() / "data").string() + "' TARNWICK_STANDIN_KEYS='" + keys + "' timeout 120 '" +
        (game() / "bin" / "tarnwick").string() + "' 2>&1";
    ProgramRun result;
    FILE* pipe = popen(command.c_str(), "r");
    char chunk[4096];
    // Reads until the program closes its output; a full pipe that nobody drains would block it.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      result.output.append(chunk, got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
};

// Two runs are given the same data folder: the first writes and translates a line, the second must
// show it again.
TEST_F(TranslatedLine, IsReadBackAtTheNextStart) {
  // Write a line, translate it on the read screen (no language chosen), quit.
  const ProgramRun first =
      run("wait Return type:hello wait Down Return Home T wait Escape Down Down Down Return");
  // Zero rules out a crash at exit as well as the time limit; the output is printed on failure to
  // show which it was.
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_THAT(first.output, HasSubstr("No language selected for translation"));
  // The C++ runtime prints this text when an exception is not caught.
  EXPECT_THAT(first.output, Not(HasSubstr("terminate called")));
  // Stops the test here, because the second run has nothing to read back without this file.
  ASSERT_TRUE(fs::exists(folder() / "data" / "buffers3.dat")) << first.output;

  const ProgramRun second = run("wait Down Return Left Right Home Escape Down Down Return");
  EXPECT_EQ(second.status, 0) << second.output;
  // The translation had no language to work with, so the line comes back as it was typed.
  EXPECT_THAT(second.output, HasSubstr("General_Chats. 1\nYou: hello."));
}

}  // namespace
}  // namespace startup_test
