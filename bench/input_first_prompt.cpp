// One process's first prompt and a later one, timed; the first-prompt benchmarks run it fresh
// for every measurement, since only a new process has a first prompt. The prompt is reached as
// the game reaches it, through the input module's table, so the first prompt (or the idle pass
// before it) also loads the prompt's toolkit library. With "idle" the game has started the
// toolkit on an idle pass before the first prompt (ensure_wx_app, as the stand-in game does
// after start-up); with "cold" the first prompt starts it. Prints both times in milliseconds:
// "<first> <later>".
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/exit_hooks.h"
#include "core/globals.h"
#include "core/window.h"
#include "input/errors.h"
#include "input/operations.h"
#include "loader/module_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

class ActiveWindow : public core::GameWindow {
 public:
  bool is_game_window_active() override { return true; }
};

double prompt_ms(const loader::LoadedModule& module) {
  const Clock::time_point start = Clock::now();
  module.bind<input::operations::get_input>()("Amount", "1", true, true);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  core::install_globals(std::make_unique<core::Globals>());
  core::install_game_window(std::make_shared<ActiveWindow>());
  core::Globals& state = core::globals();
  state.netloop = [](bool) {};
  state.fallloop = [] {};
  state.fallingloop = [] {};
  state.mouse_update = [] {};
  state.ver = "1.0";
  const std::filesystem::path library_folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
  try {
    const loader::LoadedModule module =
        loader::load_module(loader::module_library_path(library_folder, "input"), "input");
    if (mode == "idle") module.bind<input::operations::ensure_wx_app>()();
    const double first = prompt_ms(module);
    const double later = prompt_ms(module);
    std::printf("%.3f %.3f\n", first, later);
  } catch (const loader::ModuleLoadError& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  } catch (const input::ToolkitUnavailable& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  // The module's exit hook gives the toolkit back, as at the game's end.
  core::run_exit_hooks();
  return 0;
}
