// Ending leftover instances: the target rule as a table, then real child processes under
// unique names, so the test can only ever touch what it started.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "startup/processes.h"
#include "temp_folder.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

// A target needs a listed name, compared without case, and then either the game folder as its
// working folder or the game's word in an argument. The editor row shows that folder and word
// together do not make up for a wrong name; the last row shows that empty values do not count as a
// match.
TEST(LeftoverTarget, NameAndFolderOrArguments) {
  const std::vector<std::string> names = {"tarnwick.exe", "tarnwick"};
  const struct {
    const char* case_name;
    startup::ProcessInfo process;
    bool target;
  } cases[] = {
      {"game in the game folder", {1, "tarnwick.exe", "/Games/T", {}}, true},
      {"folder compared without case", {1, "TARNWICK.EXE", "/games/t", {}}, true},
      {"elsewhere without the word", {1, "tarnwick.exe", "/other", {"-x"}}, false},
      {"elsewhere with the word in an argument", {1, "tarnwick", "/other", {"--from=TarnWick"}},
       true},
      {"another program in the game folder", {1, "editor", "/games/t", {"tarnwick"}}, false},
      {"unreadable values", {1, "tarnwick", "", {}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startup::is_leftover_target(c.process, "/games/t", names), c.target) << c.case_name;
  }
}

// A copy of the shell under a unique name, waiting in its own folder until it is ended.
class Child {
 public:
  Child(const fs::path& folder, const std::string& name, const std::vector<std::string>& arguments,
        bool ignore_terminate) {
    fs::create_directories(folder);
    const fs::path program = folder / name;
    // The process table names a process after the file it runs, so a copy of the shell gives the
    // child a name of its own.
    fs::copy_file("/bin/sh", program, fs::copy_options::overwrite_existing);
    id_ = fork();
    if (id_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      // An ignored signal stays ignored across execv, so the shell is deaf to SIGTERM from its
      // first moment.
      if (ignore_terminate) signal(SIGTERM, SIG_IGN);
      // The loop keeps the copied shell itself running. The word "name" fills $0, so the extra
      // arguments become positional parameters: the script does not use them, but they show in the
      // command line.
      std::vector<std::string> all = {program.string(), "-c", "while :; do sleep 1; done", "name"};
      all.insert(all.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      // These pointers lead into the strings of `all`, which must not change before execv.
      for (std::string& part : all) argv.push_back(part.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached when execv fails; _exit leaves without running the exit handlers inherited from
      // the test program.
      _exit(127);
    }
    // Wait until the child runs the copied program, so the table sees its final name.
    const fs::path exe = fs::path("/proc") / std::to_string(id_) / "exe";
    // A loaded machine may take long to get there: a generous budget, and a clear failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    // Before execv the link still names the test program. A failed read gives an empty path, which
    // also keeps the loop waiting.
    while (fs::read_symlink(exe, error) != program) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "child " << name << " never started";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Child() {
    // A child that was already reaped gets no signal, as its id may belong to another process by
    // now.
    if (!ended()) {
      ::kill(id_, SIGKILL);
      waitpid(id_, nullptr, 0);
    }
  }
  // True once it ended; reaps it the first time.
  bool ended() {
    // The result is remembered because a second waitpid on a reaped child fails and would look
    // like a running one.
    if (!ended_) ended_ = waitpid(id_, nullptr, WNOHANG) == id_;
    return ended_;
  }

 private:
  pid_t id_ = 0;
  bool ended_ = false;
};

class LeftoverProcesses : public TempFolderTest {
 protected:
  // The test's own process id keeps runs side by side apart: "twk_target" becomes
  // "twk_target_4711" in process 4711.
  std::string unique(const char* stem) const {
    return std::string(stem) + "_" + std::to_string(getpid());
  }
};

TEST_F(LeftoverProcesses, TargetsAreEndedAndOthersLeftAlone) {
  const fs::path game = folder() / "game";
  const fs::path elsewhere = folder() / "tarnwick_elsewhere";  // the word only in its own path
  const std::string target = unique("twk_target");
  const std::string bystander = unique("twk_bystander");
  fs::create_directories(game);

  Child in_game_folder(game, target, {}, false);
  Child with_word_in_arguments(elsewhere / "a", target, {"--profile=TARNWICK"}, false);
  // Has the target's name, but the word stands only in its program path and working folder, which
  // must not count as an argument.
  Child only_path_names_the_game(elsewhere / "b", target, {}, false);
  // Has the word as an argument but not the name, so it must survive.
  Child other_name_in_game_folder(game / "c", bystander, {"tarnwick"}, false);
  Child deaf_to_terminate(game, target + "_deaf", {}, true);

  auto table = startup::system_process_table();
  startup::cleanup_leftover_processes(*table, game, {target, target + "_deaf"});

  // An ended child may become visible to waitpid a little later, so the three targets are polled
  // for up to 60 seconds; the loop stops early once they have ended.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((!in_game_folder.ended() || !with_word_in_arguments.ended() ||
          !deaf_to_terminate.ended()) &&
         std::chrono::steady_clock::now() < settle) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(in_game_folder.ended());
  EXPECT_TRUE(with_word_in_arguments.ended());
  EXPECT_TRUE(deaf_to_terminate.ended()) << "a process that ignores the request is killed";
  EXPECT_FALSE(only_path_names_the_game.ended());
  EXPECT_FALSE(other_name_in_game_folder.ended());
}

// list() throws before there is a process to judge, and the clean-up must swallow that error so
// that start-up can go on.
TEST_F(LeftoverProcesses, ATableThatCannotBeReadEndsTheStepQuietly) {
  class Broken : public startup::ProcessTable {
   public:
    std::vector<startup::ProcessInfo> list() override { throw std::runtime_error("no /proc"); }
    long own_id() override { return 1; }
    bool terminate(long) override { return false; }
    bool wait_for_exit(long, std::chrono::milliseconds) override { return false; }
    bool kill(long) override { return false; }
  } broken;
  EXPECT_NO_THROW(startup::cleanup_leftover_processes(broken, folder(), {"tarnwick"}));
}

}  // namespace
}  // namespace startup_test
