#pragma once
// Step 3 of start-up: ending leftover instances of the game. The process table is a platform
// seam (/proc on Linux, Toolhelp32 on Windows); tests hand in their own target names so they
// only ever touch processes they started. Only processes of the user running the game are ever
// considered: run with rights over other users' processes, start-up must not end theirs.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace startup {

struct ProcessInfo {
  long id = 0;
  // File name of the executable, without folders; empty when it cannot be read.
  std::string executable;
  // The folder the process works in; empty when it cannot be read. Windows keeps another
  // process's working folder in that process's own memory, so there it is the program folder of
  // its executable (the folder the game makes its working folder when it starts).
  std::string working_folder;
  // The arguments after the program name; empty when they cannot be read.
  std::vector<std::string> arguments;
  // The user it runs as (the uid on POSIX, the user SID on Windows); empty when it cannot be
  // read.
  std::string user;
};

// How folder names compare on a file system.
enum class FolderCase { EXACT, IGNORED };

// What makes a process a leftover instance of the game.
struct LeftoverRule {
  // Absolute.
  std::string working_folder;
  // The user running the game, spelt as ProcessInfo::user; when empty, nothing is a target.
  std::string user;
  std::vector<std::string> target_names;
  FolderCase folder_case = FolderCase::EXACT;
};

class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // Every running process, this one included; processes that already ended (zombies) are left
  // out. Throws when the table cannot be read at all.
  virtual std::vector<ProcessInfo> list() = 0;
  virtual long own_id() = 0;
  // The user this process runs as, spelt as ProcessInfo::user; empty when it cannot be read.
  virtual std::string current_user() = 0;
  // Each returns false when the process is gone or access to it is denied.
  virtual bool terminate(long id) = 0;
  // True when the process ended within the time-out.
  virtual bool wait_for_exit(long id, std::chrono::milliseconds timeout) = 0;
  virtual bool kill(long id) = 0;
};

// The process table of this platform.
std::unique_ptr<ProcessTable> system_process_table();

// How this platform's file system compares folder names: exactly on POSIX, without regard to
// letter case on Windows.
FolderCase system_folder_case();

// The executable names that count as the game: the shipped program and its game executable on
// each platform.
const std::vector<std::string>& game_executable_names();

// A process is a target when it runs as `rule.user`, its executable name, lower-cased, is one of
// `rule.target_names`, and its working folder equals `rule.working_folder` (compared as
// `rule.folder_case` says) or one of its arguments after the program name, lower-cased, contains
// "tarnwick".
bool is_leftover_target(const ProcessInfo& process, const LeftoverRule& rule);

// Asks every target but this process to terminate, waits up to 0.2 s, and kills it when it is
// still there, gone, or refuses access. Targets are those of the table's current user, with the
// folder compared as this platform's file system does. Never fails: errors with one process are
// skipped, an unreadable table ends the step.
void cleanup_leftover_processes(ProcessTable& table, const std::filesystem::path& working_folder,
                                const std::vector<std::string>& target_names);

// The same over this platform's table.
void cleanup_leftover_processes(const std::filesystem::path& working_folder,
                                const std::vector<std::string>& target_names);

}  // namespace startup
