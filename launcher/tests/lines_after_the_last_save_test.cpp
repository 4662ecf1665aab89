// The real `tarnwick` program with the stand-in core, ended with SIGKILL while chat lines keep
// coming after the last snapshot: at the next start every line whose add returned is read back,
// up through the live list and every older page, exactly once.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "installed_game.h"

extern char** environ;

namespace startup_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr std::string_view ADDED = "[core] added Chat line ";
constexpr std::string_view READ = "Chat line ";

// The numbers of the whole lines that start with `prefix`, in order.
std::vector<long> numbered_lines(const std::string& output, std::string_view prefix) {
  std::vector<long> numbers;
  std::size_t begin = 0;
  for (std::size_t end; (end = output.find('\n', begin)) != std::string::npos;) {
    const std::string_view line(output.data() + begin, end - begin);
    if (line.starts_with(prefix))
      numbers.push_back(std::stol(std::string(line.substr(prefix.size()))));
    begin = end + 1;
  }
  return numbers;
}

class LinesAfterTheLastSave : public InstalledGame {
 protected:
  // Runs the program on `keys` and ends it with SIGKILL once it acknowledged `acknowledged`
  // chat lines; the output up to its end.
  ProgramRun run_and_kill(const std::string& keys, std::size_t acknowledged) const {
    std::vector<std::string> settings = {"SDL_VIDEODRIVER=dummy", "TARNWICK_STANDIN_TRACE=1",
                                         "TARNWICK_DATA_DIR=" + (folder() / "data").string(),
                                         "TARNWICK_STANDIN_KEYS=" + keys};
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view name(*entry, std::string_view(*entry).find('='));
      bool replaced = false;
      for (const std::string& setting : settings)
        replaced |= setting.starts_with(std::string(name) + "=");
      if (!replaced) environment.push_back(*entry);
    }
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    const std::string program = (game() / "bin" / "tarnwick").string();
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(out[1], STDERR_FILENO);
      if (::chdir("/") != 0) ::_exit(127);
      ::execve(program.c_str(), arguments, environment.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ProgramRun result;
    if (child < 0) {
      ::close(out[0]);
      return result;
    }
    // A budget no loaded machine misses; the run ends as soon as the lines are there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false;
    for (;;) {
      if (!killed && (numbered_lines(result.output, ADDED).size() >= acknowledged ||
                      std::chrono::steady_clock::now() > deadline)) {
        ::kill(child, SIGKILL);
        killed = true;
      }
      pollfd ready{out[0], POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(out[0], chunk, sizeof chunk);
      if (got <= 0) break;
      result.output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return result;
  }
};

TEST_F(LinesAfterTheLastSave, AreReadBackOnceAfterTheProgramWasKilled) {
  // Five lines, saved in the snapshot at a normal end.
  const ProgramRun first = run("wait chat:1-5");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_TRUE(fs::exists(folder() / "data" / "buffers3.dat")) << first.output;

  // Lines keep coming, well within the snapshot's 15 s throttle, until the program is killed.
  const ProgramRun killed = run_and_kill("wait chat:6-1000000", 60);
  ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.output;
  const std::vector<long> added = numbered_lines(killed.output, ADDED);
  ASSERT_GE(added.size(), 60u) << killed.output;
  const long last_added = added.back();

  // Read the chat buffer from its newest line up to the oldest, through every page. One Up per
  // line, one per page and a few more; Ups past the top only repeat "No older messages".
  std::string keys = "wait Down Return Right End";
  for (long up = 0; up < last_added + last_added / 100 + 12; ++up) keys += " Up";
  const ProgramRun next = run(keys);
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_THAT(next.output, HasSubstr("No older messages"));

  std::map<long, int> times_read;
  for (const long line : numbered_lines(next.output, READ)) ++times_read[line];
  // Every acknowledged line once; a line whose add the kill cut short at most once.
  std::map<long, int> wrong;
  for (long line = 1; line <= last_added; ++line) {
    if (times_read[line] != 1) wrong[line] = times_read[line];
  }
  for (const auto& [line, times] : times_read) {
    if (times > 1) wrong[line] = times;
  }
  EXPECT_THAT(wrong, IsEmpty()) << "lines read other than once (line, times), of " << last_added;
}

}  // namespace
}  // namespace startup_test
