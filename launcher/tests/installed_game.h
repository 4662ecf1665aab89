#pragma once
// The real `tarnwick` program with the stand-in core, run as a child process from a game folder
// of its own, whose lib/ holds links to the built modules so a test can take one away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/testing/library_folder.h"
#include "common/testing/third_party_leaks.h"
#include "temp_folder.h"

extern char** environ;

namespace startup_test {

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and error together
};

class InstalledGame : public TempFolderTest {
 protected:
  void SetUp() override {
    const std::filesystem::path lib = common::testing::library_folder();
    const std::filesystem::path built_bin = lib.parent_path() / "bin";
    std::filesystem::create_directories(game() / "bin" / "_internal" / "nacl");
    std::filesystem::create_directories(game() / "lib");
    std::filesystem::copy_file(built_bin / "tarnwick", game() / "bin" / "tarnwick");
    write(game() / "bin" / "_internal" / "phonon.dll", "");
    write(game() / "bin" / "_internal" / "nacl" / "_sodium.so", "");
    write(folder() / "third_party_leaks.supp", common::testing::THIRD_PARTY_LEAKS);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(lib)) {
      std::filesystem::create_symlink(entry.path(), game() / "lib" / entry.path().filename());
    }
  }

  std::filesystem::path game() const { return folder() / "game"; }

  // `environment`: more NAME='value' words for the program; `wrapper`: a command (quoted for the
  // shell) that runs the program, given as its last words.
  ProgramRun run(const std::string& keys, const std::string& environment = "",
                 const std::string& wrapper = "") const {
    const std::string command =
        "cd / && SDL_VIDEODRIVER=dummy TARNWICK_STANDIN_TRACE=1 "
        "LSAN_OPTIONS=print_suppressions=0:suppressions='" +
        (folder() / "third_party_leaks.supp").string() + "' TARNWICK_DATA_DIR='" +
        (folder() / "data").string() + "' TARNWICK_STANDIN_KEYS='" + keys + "' " + environment +
        " " + wrapper + " timeout -k 10 120 '" + (game() / "bin" / "tarnwick").string() + "' 2>&1";
    ProgramRun result;
    FILE* pipe = popen(command.c_str(), "r");
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      result.output.append(chunk, got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  // Runs the program on `keys` as run() does, showing `watch` the whole output so far each time
  // more comes and at least every 100 ms, so a test can act on the files while it plays. Ends it
  // with SIGKILL once `watch` returns true, or after 120 s, a budget no loaded machine misses; a
  // killed program's status is 128 + the signal.
  ProgramRun run_watched(const std::string& keys,
                         const std::function<bool(const std::string& output)>& watch) const {
    std::vector<std::string> settings = {"SDL_VIDEODRIVER=dummy", "TARNWICK_STANDIN_TRACE=1",
                                         "LSAN_OPTIONS=print_suppressions=0:suppressions=" +
                                             (folder() / "third_party_leaks.supp").string(),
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false;
    for (;;) {
      if (!killed && (watch(result.output) || std::chrono::steady_clock::now() > deadline)) {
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
    result.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return result;
  }
};

}  // namespace startup_test
