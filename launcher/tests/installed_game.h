#pragma once
// The real `tarnwick` program with the stand-in core, run as a child process from a game folder
// of its own, whose lib/ holds links to the built modules so a test can take one away.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/testing/library_folder.h"
#include "common/testing/third_party_leaks.h"
#include "temp_folder.h"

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
};

}  // namespace startup_test
