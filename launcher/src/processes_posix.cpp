// The process table over /proc (Linux), the POSIX side of the process seam.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "startup/processes.h"

namespace startup {

namespace {

namespace fs = std::filesystem;

// Returns empty when the link cannot be read, as when the process has ended or access is denied.
std::string read_link(const fs::path& link) {
  std::error_code error;
  fs::path target = fs::read_symlink(link, error);
  if (error) return {};
  std::string text = target.string();
  // A replaced executable reads as "/path/name (deleted)".
  constexpr std::string_view deleted = " (deleted)";
  // The strict comparison keeps a text that is nothing but the suffix from becoming empty.
  if (text.size() > deleted.size() && text.ends_with(deleted)) {
    text.resize(text.size() - deleted.size());
  }
  return text;
}

std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  // Reads to the end of the stream, because files under /proc generally report a size of zero.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The state letter of /proc/<id>/stat: the field after the parenthesised command name, which may
// itself hold blanks and parentheses.
char process_state(long id) {
  const std::string stat = read_whole(fs::path("/proc") / std::to_string(id) / "stat");
  // The last parenthesis ends the name: in "42 (a) b) S 1" it is at index 8, and the state S is at
  // index 10.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return '\0';
  return stat[close + 2];
}

// An unreadable state counts as gone, as do zombies (Z) and dead processes (X), which have nothing
// left to end.
bool is_gone(long id) {
  const char state = process_state(id);
  return state == '\0' || state == 'Z' || state == 'X';
}

// The real uid from /proc/<id>/status ("Uid:" real, effective, saved, file-system), as text.
std::string process_user(const fs::path& folder) {
  std::istringstream status(read_whole(folder / "status"));
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("Uid:")) continue;
    std::istringstream fields(line.substr(4));
    unsigned long uid = 0;
    if (fields >> uid) return std::to_string(uid);
    return {};
  }
  return {};
}

// Splits at the NUL that ends each argument. "a\0\0b\0" gives "a", an empty argument and "b"; the
// final NUL adds no extra part.
std::vector<std::string> split_command_line(const std::string& raw) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    parts.emplace_back(raw, start, end - start);
    start = end + 1;
  }
  return parts;
}

// Keeps no state: each call reads /proc afresh. A process may end between two reads, so the
// helpers return empty values instead of throwing.
class ProcTable : public ProcessTable {
 public:
  std::vector<ProcessInfo> list() override {
    std::vector<ProcessInfo> processes;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      // Only folders named by digits alone are processes.
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      ProcessInfo process;
      try {
        process.id = std::stol(name);
      } catch (const std::out_of_range&) {
        continue;  // digits only, but too many for a process id
      }
      if (is_gone(process.id)) continue;
      const std::vector<std::string> command =
          split_command_line(read_whole(entry.path() / "cmdline"));
      std::string executable = read_link(entry.path() / "exe");
      // The exe link of another user's process is often unreadable; the program name from the
      // command line then stands in.
      if (executable.empty() && !command.empty()) executable = command.front();
      process.executable = fs::path(executable).filename().string();
      process.working_folder = read_link(entry.path() / "cwd");
      // The size check also keeps begin() + 1 valid when the command line is empty.
      if (command.size() > 1) process.arguments.assign(command.begin() + 1, command.end());
      process.user = process_user(entry.path());
      processes.push_back(std::move(process));
    }
    return processes;
  }

  long own_id() override { return static_cast<long>(getpid()); }

  // The real uid as decimal text, the same form process_user returns, so the two compare as
  // strings.
  std::string current_user() override { return std::to_string(getuid()); }

  // Success means only that the signal was sent; wait_for_exit tells whether the process ended.
  bool terminate(long id) override { return ::kill(static_cast<pid_t>(id), SIGTERM) == 0; }

  bool wait_for_exit(long id, std::chrono::milliseconds timeout) override {
    // Not our child in general, so waitpid cannot be used: poll its state.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The state is checked before the deadline, so even a zero time-out gets one look.
    while (!is_gone(id)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // The leading :: selects the system call, not this method. SIGKILL cannot be caught or ignored.
  bool kill(long id) override { return ::kill(static_cast<pid_t>(id), SIGKILL) == 0; }
};

}  // namespace

std::unique_ptr<ProcessTable> system_process_table() { return std::make_unique<ProcTable>(); }

// Folder names differing only in case are different folders here.
FolderCase system_folder_case() { return FolderCase::EXACT; }

}  // namespace startup
