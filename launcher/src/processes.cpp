#include "startup/processes.h"

#include <algorithm>
#include <exception>

#include "common/absorb.h"
#include "common/utf8.h"

namespace startup {

namespace {

constexpr std::chrono::milliseconds TERMINATE_WAIT{200};

void end_process(ProcessTable& table, long id) {
  const bool asked = table.terminate(id);
  if (asked && table.wait_for_exit(id, TERMINATE_WAIT)) return;
  // Gone, denied or still running after the wait: kill, and ignore a failure to do so.
  table.kill(id);
}

}  // namespace

const std::vector<std::string>& game_executable_names() {
  static const std::vector<std::string> names = {"tarnwick.exe", "tarnwick_game.exe", "tarnwick",
                                                 "tarnwick_game"};
  return names;
}

bool is_leftover_target(const ProcessInfo& process, const LeftoverRule& rule) {
  // Another user's process is never ours to end, whatever it is called.
  if (rule.user.empty() || process.user != rule.user) return false;
  const std::string name = common::to_lower(process.executable);
  if (std::find(rule.target_names.begin(), rule.target_names.end(), name) ==
      rule.target_names.end()) {
    return false;
  }
  const bool same_folder =
      rule.folder_case == FolderCase::IGNORED
          ? common::to_lower(process.working_folder) == common::to_lower(rule.working_folder)
          : process.working_folder == rule.working_folder;
  if (same_folder) return true;
  // Only the arguments after the program name count: the program's own path would name the
  // game for every copy installed anywhere.
  return std::any_of(process.arguments.begin(), process.arguments.end(),
                     [](const std::string& argument) {
                       return common::to_lower(argument).find("tarnwick") != std::string::npos;
                     });
}

void cleanup_leftover_processes(ProcessTable& table, const std::filesystem::path& working_folder,
                                const std::vector<std::string>& target_names) {
  std::vector<ProcessInfo> processes;
  long own_id = 0;
  LeftoverRule rule;
  rule.target_names = target_names;
  rule.folder_case = system_folder_case();
  // No usable process table: start-up goes on.
  const bool listed = common::absorb<std::exception>(
      [&] {
        processes = table.list();
        own_id = table.own_id();
        rule.user = table.current_user();
        return true;
      },
      [] { return false; });
  if (!listed) return;
  try {
    // UTF-8 like every text of the table, on Windows too.
    const std::u8string absolute = std::filesystem::absolute(working_folder).u8string();
    rule.working_folder.assign(absolute.begin(), absolute.end());
  } catch (const std::filesystem::filesystem_error&) {
    return;
  }
  for (const ProcessInfo& process : processes) {
    if (process.id == own_id || !is_leftover_target(process, rule)) continue;
    // One process's failure never stops the others.
    common::absorb<std::exception>([&] { end_process(table, process.id); });
  }
}

void cleanup_leftover_processes(const std::filesystem::path& working_folder,
                                const std::vector<std::string>& target_names) {
  // No process table on this system: start-up goes on.
  const std::unique_ptr<ProcessTable> table = common::absorb<std::exception>(
      system_process_table, [] { return std::unique_ptr<ProcessTable>(); });
  if (table) cleanup_leftover_processes(*table, working_folder, target_names);
}

}  // namespace startup
