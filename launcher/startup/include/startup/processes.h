#pragma once
// Step 3 of start-up: ending leftover instances of the game. The process table is a platform
// seam (/proc on Linux, Toolhelp32 on Windows); tests hand in their own target names so they
// only ever touch processes they started.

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
  // Empty when it cannot be read.
  std::string working_folder;
  // The arguments after the program name; empty when they cannot be read.
  std::vector<std::string> arguments;
};

class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // Every running process, this one included; processes that already ended (zombies) are left
  // out. Throws when the table cannot be read at all.
  virtual std::vector<ProcessInfo> list() = 0;
  virtual long own_id() = 0;
  // Each returns false when the process is gone or access to it is denied.
  virtual bool terminate(long id) = 0;
  // True when the process ended within the time-out.
  virtual bool wait_for_exit(long id, std::chrono::milliseconds timeout) = 0;
  virtual bool kill(long id) = 0;
};

// The process table of this platform.
std::unique_ptr<ProcessTable> system_process_table();

// The executable names that count as the game: the shipped program and its game executable on
// each platform.
const std::vector<std::string>& game_executable_names();

// A process is a target when its executable name, lower-cased, is one of `target_names` and
// its working folder, lower-cased, equals `working_folder` lower-cased, or one of its arguments
// after the program name, lower-cased, contains "tarnwick".
bool is_leftover_target(const ProcessInfo& process, const std::string& working_folder,
                        const std::vector<std::string>& target_names);

// Asks every target but this process to terminate, waits up to 0.2 s, and kills it when it is
// still there, gone, or refuses access. Never fails: errors with one process are skipped, an
// unreadable table ends the step.
void cleanup_leftover_processes(ProcessTable& table, const std::filesystem::path& working_folder,
                                const std::vector<std::string>& target_names);

// The same over this platform's table.
void cleanup_leftover_processes(const std::filesystem::path& working_folder,
                                const std::vector<std::string>& target_names);

}  // namespace startup
