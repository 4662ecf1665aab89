#include "startup/startup.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "common/absorb.h"
#include "core/core_modules.h"
#include "core/exit_hooks.h"
#include "startup/internal_folder.h"
#include "startup/platform.h"
#include "startup/processes.h"
#include "startup/sound_archive.h"
#include "startup/working_folder.h"

namespace startup {

namespace {

// The core's override store, bound in step 7 for the exit hook.
std::optional<loader::LoadedModule> override_store;

}  // namespace

std::filesystem::path default_module_folder() {
  const std::filesystem::path beside = platform::executable_path().parent_path();
  // An installed game keeps its modules beside the program; the build tree in lib/.
  return std::filesystem::exists(beside.parent_path() / "lib" /
                                 loader::module_library_path("", "translation"))
             ? beside.parent_path() / "lib"
             : beside;
}

StartupSettings default_settings() {
  StartupSettings settings;
  settings.executable = platform::executable_path();
  settings.module_folder = default_module_folder();
  settings.download_limits.library_folder = settings.module_folder;
  settings.native_files = required_native_files();
  settings.modules = module_rows();
  settings.process_names = game_executable_names();
  return settings;
}

void _on_game_exit() {
  // The hook never fails. A failure of whatever kind is dropped without a word: the next start
  // simply finds no pending archive. The core may raise anything; one of no standard type is
  // noted.
  struct DropFailure {
    void operator()(const std::exception&) const {}
    void operator()() const {
      std::fprintf(stderr, "tarnwick: writing the sound overrides failed with an unknown error\n");
    }
  };
  common::absorb<common::AnyFailure>(
      [] {
        if (!override_store) return;
        if (override_store->bind<core::operations::has_pending_overrides>()()) {
          override_store->bind<core::operations::pack_overrides_to_sounds1>()();
        }
      },
      DropFailure{});
}

void run(const StartupSettings& settings) {
  namespace fs = std::filesystem;
  // 1-2: the program folder, and where the game's native libraries are found.
  const fs::path folder = enter_program_folder(settings.executable);
  platform::add_native_library_folders(folder);
  // 3: leftover instances of the game.
  cleanup_leftover_processes(folder, settings.process_names);
  // 4-6: the internal folder, the required native files and the pending sound archive.
  const fs::path internal = folder / "_internal";
  remove_loose_script_sources(internal);
  for (const NativeFile& file : settings.native_files) {
    ensure_internal_file(internal, file, settings.download_limits);
  }
  swap_pending_sound_archive(folder);
  // 7: every module, once.
  std::map<std::string, loader::LoadedModule> modules =
      load_modules(settings.modules, settings.module_folder);
  if (auto store = modules.find("shared_sound_sync"); store != modules.end()) {
    override_store.emplace(store->second);
  }
  // 8: the exit hook, after the message buffers registered theirs.
  core::register_exit_hook(_on_game_exit);
  // 9: the game.
  if (auto game = modules.find("tarnwick"); game != modules.end()) {
    game->second.bind<core::operations::main>()();
  }
  // 10: a normal return; the registry runs the hook again at process end.
  _on_game_exit();
}

}  // namespace startup
