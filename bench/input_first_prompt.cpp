// One process's first prompt and a later one, timed; the first-prompt benchmarks run it fresh
// for every measurement, since only a new process has a first prompt. With "idle" the game has
// started the toolkit on an idle pass before the first prompt (ensure_wx_app, as the stand-in
// game does after start-up); with "cold" the first prompt starts it. Prints both times in
// milliseconds: "<first> <later>".
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/globals.h"
#include "core/window.h"
#include "input/dialog.h"
#include "input/errors.h"
#include "input/prompt.h"

namespace {

using Clock = std::chrono::steady_clock;

class ActiveWindow : public core::GameWindow {
 public:
  bool is_game_window_active() override { return true; }
};

double prompt_ms() {
  const Clock::time_point start = Clock::now();
  input::get_input("Amount", "1", true, true);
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
  try {
    if (mode == "idle") input::ensure_wx_app();
    const double first = prompt_ms();
    const double later = prompt_ms();
    std::printf("%.3f %.3f\n", first, later);
  } catch (const input::ToolkitUnavailable& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  input::stop_caption_thread();
  input::end_wx_app();
  return 0;
}
