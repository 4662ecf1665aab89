#pragma once
// The start-up sequence of the game client: from the program folder to the game core's main
// entry, and the exit hook that has the core write pending sound overrides.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "loader/module_loader.h"
#include "startup/module_list.h"
#include "startup/native_files.h"

namespace startup {

struct StartupSettings {
  std::filesystem::path executable;
  // Where the module libraries are.
  std::filesystem::path module_folder;
  std::vector<NativeFile> native_files;
  DownloadLimits download_limits;
  std::vector<ModuleRow> modules;
  std::vector<std::string> process_names;
};

// The module folder beside the running program, or the build tree's lib folder.
std::filesystem::path default_module_folder();

// The settings of the shipped program: its own executable, the module folder beside it (or the
// build tree's lib folder), the configured downloads and the full module list.
StartupSettings default_settings();

// Runs steps 1 to 10. Returns when the core's main returned; raises StartupError,
// ModuleLoadError or a file-system error when a step that may not fail failed, and whatever the
// core's main raised.
void run(const StartupSettings& settings);

// The exit hook: asks the core's sound-override store whether overrides wait and has it write
// them into sounds1.dat. Never fails.
void _on_game_exit();

}  // namespace startup
