// The process table that leftover clean-up reads, against real child processes. The same source
// runs against /proc here and against Toolhelp32 under Wine, so both answer one contract: a
// process's executable name, the folder the game works in, its arguments and its user, and
// ending it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "startup/processes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Generous: the machine may be loaded, and nothing here waits this long when all is well.
constexpr std::chrono::seconds PATIENCE{60};

fs::path from_utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// A waiting program copied into `folder` under `name`, started with `arguments` in `works_in`.
// It runs until it is ended; whatever is still running at the end of a test is killed.
class Child {
 public:
  Child(const fs::path& folder, const std::string& name, const fs::path& works_in,
        const std::vector<std::string>& arguments) {
    fs::create_directories(folder);
    program_ = folder / name;
#ifdef _WIN32
    // waiter.exe was built beside the test program, its working folder.
    fs::copy_file("waiter.exe", program_);
    std::wstring command = L"\"" + program_.wstring() + L"\"";
    for (const std::string& argument : arguments) {
      command += L" \"" + fs::path(argument).wstring() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    if (CreateProcessW(program_.wstring().c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                       nullptr, works_in.wstring().c_str(), &startup, &created) == 0) {
      ADD_FAILURE() << "cannot start " << program_ << ": error " << GetLastError();
      return;
    }
    CloseHandle(created.hThread);
    process_ = created.hProcess;
    id_ = static_cast<long>(created.dwProcessId);
#else
    fs::copy_file("/bin/sh", program_);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(works_in.c_str()) != 0) _exit(127);
      std::vector<std::string> all = {program_.string(), "-c", "while :; do sleep 1; done", name};
      all.insert(all.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& part : all) argv.push_back(part.data());
      argv.push_back(nullptr);
      execv(program_.c_str(), argv.data());
      _exit(127);
    }
    id_ = static_cast<long>(child);
#endif
  }
  ~Child() {
#ifdef _WIN32
    if (process_ != nullptr) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
    }
#else
    if (id_ > 0) {
      ::kill(static_cast<pid_t>(id_), SIGKILL);
      waitpid(static_cast<pid_t>(id_), nullptr, 0);
    }
#endif
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  long id() const { return id_; }
  const fs::path& program() const { return program_; }

 private:
  fs::path program_;
  long id_ = 0;
#ifdef _WIN32
  HANDLE process_ = nullptr;
#endif
};

class ProcessTableContract : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The child's entry once it runs its copied program (right after a fork it is still the test).
  startup::ProcessInfo listed(const Child& child) {
    const std::string name = child.program().filename().string();
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const startup::ProcessInfo& process : table_->list()) {
        if (process.id == child.id() && process.executable == name) return process;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "child " << name << " never listed";
    return {};
  }

  const fs::path root_ =
      fs::temp_directory_path() / ("tarnwick_table_" + std::to_string(std::random_device()()));
  const std::string unique_ = "twk_" + std::to_string(std::random_device()() % 100000);
  std::unique_ptr<startup::ProcessTable> table_ = startup::system_process_table();
};

#ifdef _WIN32
constexpr const char* EXECUTABLE_SUFFIX = ".exe";
#else
constexpr const char* EXECUTABLE_SUFFIX = "";
#endif

TEST_F(ProcessTableContract, AChildIsListedWithItsNameFolderArgumentsAndUser) {
  // The program sits in _internal of the game folder and works in the game folder, as the game
  // does once it has started.
  const fs::path game = root_ / "game";
  const std::string name = unique_ + EXECUTABLE_SUFFIX;
  const std::vector<std::string> arguments = {"--first", "tarnwick profile"};
  fs::create_directories(game);
  Child child(game / "_internal", name, game, arguments);

  const startup::ProcessInfo process = listed(child);
  EXPECT_EQ(process.executable, name);
  EXPECT_TRUE(fs::equivalent(from_utf8(process.working_folder), game)) << process.working_folder;
  ASSERT_GE(process.arguments.size(), arguments.size());
  EXPECT_EQ(
      std::vector<std::string>(process.arguments.end() - arguments.size(), process.arguments.end()),
      arguments);
  EXPECT_FALSE(table_->current_user().empty());
  EXPECT_EQ(process.user, table_->current_user());
}

TEST_F(ProcessTableContract, ThisProcessIsListedAsTheCurrentUsers) {
  const long own = table_->own_id();
  bool found = false;
  for (const startup::ProcessInfo& process : table_->list()) {
    if (process.id != own) continue;
    found = true;
    EXPECT_EQ(process.user, table_->current_user());
  }
  EXPECT_TRUE(found);
}

TEST_F(ProcessTableContract, ARunningChildOutlastsAShortWaitAndEndsWhenAskedTo) {
  const fs::path game = root_ / "game";
  fs::create_directories(game);
  Child child(game, unique_ + EXECUTABLE_SUFFIX, game, {});
  listed(child);

  EXPECT_FALSE(table_->wait_for_exit(child.id(), std::chrono::milliseconds(50)));
  EXPECT_TRUE(table_->terminate(child.id()));
  EXPECT_TRUE(table_->wait_for_exit(child.id(), PATIENCE));
}

TEST_F(ProcessTableContract, AKilledChildEnds) {
  const fs::path game = root_ / "game";
  fs::create_directories(game);
  Child child(game, unique_ + EXECUTABLE_SUFFIX, game, {});
  listed(child);

  EXPECT_TRUE(table_->kill(child.id()));
  EXPECT_TRUE(table_->wait_for_exit(child.id(), PATIENCE));
}

}  // namespace
