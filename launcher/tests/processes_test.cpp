// Ending leftover instances: the target rule as a table, then real child processes under
// unique names, so the test can only ever touch what it started.
#include "startup/processes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "temp_folder.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

// Checks which running processes start-up ends as leftovers of an earlier run. The first tests
// hand made-up process values straight to `is_leftover_target`; the later ones run
// `cleanup_leftover_processes` over a recording table, real child processes and a table that
// throws. Real processes are `Child` objects, whose constructor returns after the copied shell is
// seen running or a failure is recorded. They are children of the test itself, so one that was
// ended stays in the process table until `ended()` or the destructor reaps it.
TEST(LeftoverTarget, OwnUserNameAndFolderOrArguments) {
  const std::vector<std::string> names = {"tarnwick.exe", "tarnwick", "tarnwick_game"};
  constexpr auto EXACT = startup::FolderCase::EXACT;
  constexpr auto IGNORED = startup::FolderCase::IGNORED;
  // Process values read id, executable name, folder, arguments, user. Neighbouring rows differ in
  // little, so a failure points at one condition: in `/other`, `-x` gives no target while
  // `--from=TarnWick` does, and `editor` is spared despite both folder and argument because its
  // name is not listed.
  const struct {
    const char* case_name;
    startup::ProcessInfo process;
    startup::FolderCase folder_case;
    bool target;
  } cases[] = {
      {"game in the game folder", {1, "tarnwick.exe", "/games/t", {}, "1000"}, EXACT, true},
      {"executable name in any case", {1, "Tarnwick.EXE", "/games/t", {}, "1000"}, EXACT, true},
      {"folder in another case, exact file system",
       {1, "tarnwick.exe", "/Games/T", {}, "1000"},
       EXACT,
       false},
      {"folder in another case, case-blind file system",
       {1, "TARNWICK.EXE", "/Games/T", {}, "1000"},
       IGNORED,
       true},
      {"elsewhere without the word", {1, "tarnwick.exe", "/other", {"-x"}, "1000"}, EXACT, false},
      {"elsewhere with the word in an argument",
       {1, "tarnwick", "/other", {"--from=TarnWick"}, "1000"},
       EXACT,
       true},
      {"another program in the game folder",
       {1, "editor", "/games/t", {"tarnwick"}, "1000"},
       EXACT,
       false},
      {"unreadable values", {1, "tarnwick", "", {}, "1000"}, EXACT, false},
      {"another user's game in the game folder",
       {1, "tarnwick.exe", "/games/t", {}, "0"},
       EXACT,
       false},
      {"another user's game, case-blind file system",
       {1, "tarnwick.exe", "/games/t", {}, "0"},
       IGNORED,
       false},
      {"another user's game naming the word",
       {1, "tarnwick_game", "/srv", {"/srv/tarnwick-server.cfg"}, "1001"},
       EXACT,
       false},
      {"user unreadable", {1, "tarnwick.exe", "/games/t", {}, ""}, EXACT, false},
  };
  for (const auto& c : cases) {
    const startup::LeftoverRule rule{"/games/t", "1000", names, c.folder_case};
    EXPECT_EQ(startup::is_leftover_target(c.process, rule), c.target) << c.case_name;
  }
}

// Name and folder both match here, so the user alone decides. Both sides are equally unreadable,
// and a bare equality test would take the process for the player's own.
TEST(LeftoverTarget, NothingIsATargetWhenTheOwnUserCannotBeRead) {
  const startup::ProcessInfo unreadable_user{1, "tarnwick.exe", "/games/t", {}, ""};
  const startup::LeftoverRule rule{"/games/t", "", {"tarnwick.exe"}, startup::FolderCase::EXACT};
  EXPECT_FALSE(startup::is_leftover_target(unreadable_user, rule));
}

// A process table of made-up entries that records what start-up asks of it.
class RecordingTable : public startup::ProcessTable {
 public:
  explicit RecordingTable(std::vector<startup::ProcessInfo> processes)
      : processes_(std::move(processes)) {}
  // Hands out the same entries on every call, including those already ended.
  std::vector<startup::ProcessInfo> list() override { return processes_; }
  long own_id() override { return OWN_ID; }
  std::string current_user() override { return "1000"; }
  bool terminate(long id) override {
    ended.push_back(id);
    return true;
  }
  // Reports the exit at once, so a polite request counts as enough and the test never waits.
  bool wait_for_exit(long, std::chrono::milliseconds) override { return true; }
  bool kill(long id) override {
    ended.push_back(id);
    return true;
  }

  static constexpr long OWN_ID = 10;
  // Filled by both `terminate` and `kill` in call order, so a process that was asked and then
  // killed would appear twice.
  std::vector<long> ended;

 private:
  std::vector<startup::ProcessInfo> processes_;
};

// Entry 10 is the caller itself, 11 matches by folder and 12 by argument but both belong to other
// users. Only 13 may be ended, and `ElementsAre` also demands that it is recorded exactly once.
TEST(LeftoverProcessesOfOtherUsers, AreNeverEnded) {
  const std::string game = fs::absolute("/games/t").string();
  RecordingTable table({
      {RecordingTable::OWN_ID, "tarnwick", game, {}, "1000"},
      {11, "tarnwick", game, {}, "0"},
      {12, "tarnwick_game", "/srv", {"/srv/tarnwick-server.cfg"}, "1001"},
      {13, "tarnwick", game, {}, "1000"},
  });
  startup::cleanup_leftover_processes(table, game, {"tarnwick", "tarnwick_game"});
  EXPECT_THAT(table.ended, ::testing::ElementsAre(13));
}

// A copy of the shell under a unique name, waiting in its own folder until it is ended.
class Child {
 public:
  Child(const fs::path& folder, const std::string& name, const std::vector<std::string>& arguments,
        bool ignore_terminate) {
    fs::create_directories(folder);
    const fs::path program = folder / name;
    fs::copy_file("/bin/sh", program, fs::copy_options::overwrite_existing);
    id_ = fork();
    if (id_ == 0) {
      // `_exit` leaves at once, so the forked copy of the test neither runs the test's exit
      // handlers nor flushes its buffered output a second time.
      if (chdir(folder.c_str()) != 0) _exit(127);
      // An ignored signal stays ignored across `execv`, whereas a handler would be reset, so this
      // must be set before the program is replaced.
      if (ignore_terminate) signal(SIGTERM, SIG_IGN);
      // After `-c` and its command, the next word becomes the shell's `$0` and the rest its
      // positional parameters. The given arguments thus show in the command line without being
      // run. The loop keeps the shell itself alive as the process under test.
      std::vector<std::string> all = {program.string(), "-c", "while :; do sleep 1; done", "name"};
      all.insert(all.end(), arguments.begin(), arguments.end());
      // These pointers lead into the strings of `all`, which must not change from here on.
      std::vector<char*> argv;
      for (std::string& part : all) argv.push_back(part.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    // Wait until the child runs the copied program, so the table sees its final name.
    const fs::path exe = fs::path("/proc") / std::to_string(id_) / "exe";
    // A loaded machine may take long to get there: a generous budget, and a clear failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    // Until `execv` succeeds the link names the test binary. A failed read yields an empty path,
    // which also differs, so the loop goes on to the deadline. The kernel reports a resolved path,
    // so `folder` must not lead through a symbolic link.
    while (fs::read_symlink(exe, error) != program) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "child " << name << " never started";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Child() {
    // A reaped id may already belong to another process, so the signal is sent only while the
    // child is still unreaped.
    if (!ended()) {
      ::kill(id_, SIGKILL);
      waitpid(id_, nullptr, 0);
    }
  }
  // True once it ended; reaps it the first time.
  bool ended() {
    // `waitpid` gives 0 while the child runs and its id just once, when reaping it. Later calls
    // would fail, hence the remembered flag.
    if (!ended_) ended_ = waitpid(id_, nullptr, WNOHANG) == id_;
    return ended_;
  }

 private:
  pid_t id_ = 0;
  bool ended_ = false;
};

class LeftoverProcesses : public TempFolderTest {
 protected:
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
  // The first word of its command line is the program's path, which holds the word too; that must
  // not count as an argument naming the game.
  Child only_path_names_the_game(elsewhere / "b", target, {}, false);
  Child other_name_in_game_folder(game / "c", bystander, {"tarnwick"}, false);
  Child deaf_to_terminate(game, target + "_deaf", {}, true);
  // The file system tells these folders apart, so the copy there is another installation.
  Child in_folder_of_other_case(folder() / "GAME", target, {}, false);

  // This table lists the machine's real processes, which is why the names carry the test's process
  // id.
  auto table = startup::system_process_table();
  startup::cleanup_leftover_processes(*table, game, {target, target + "_deaf"});

  const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polling also reaps: each `ended()` call collects its child once the signal has taken effect.
  while (
      (!in_game_folder.ended() || !with_word_in_arguments.ended() || !deaf_to_terminate.ended()) &&
      std::chrono::steady_clock::now() < settle) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(in_game_folder.ended());
  EXPECT_TRUE(with_word_in_arguments.ended());
  EXPECT_TRUE(deaf_to_terminate.ended()) << "a process that ignores the request is killed";
  EXPECT_FALSE(only_path_names_the_game.ended());
  EXPECT_FALSE(other_name_in_game_folder.ended());
  EXPECT_FALSE(in_folder_of_other_case.ended());
}

TEST_F(LeftoverProcesses, ATableThatCannotBeReadEndsTheStepQuietly) {
  class Broken : public startup::ProcessTable {
   public:
    // Throws before any process is known, so the clean-up has to swallow the error itself for the
    // test to pass.
    std::vector<startup::ProcessInfo> list() override { throw std::runtime_error("no /proc"); }
    long own_id() override { return 1; }
    std::string current_user() override { return "1000"; }
    bool terminate(long) override { return false; }
    bool wait_for_exit(long, std::chrono::milliseconds) override { return false; }
    bool kill(long) override { return false; }
  } broken;
  EXPECT_NO_THROW(startup::cleanup_leftover_processes(broken, folder(), {"tarnwick"}));
}

}  // namespace
}  // namespace startup_test
