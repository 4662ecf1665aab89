// The prompt's speed with a core that does nothing: how often an open prompt keeps the game
// running, what the prompt adds to each tick beyond the core's own calls, and how quickly the
// caption thread reacts after a run of back-to-back prompts.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/globals.h"
#include "core/window.h"
#include "input/dialog.h"
#include "input/errors.h"
#include "input/prompt.h"
#include "input/testing/one_shot.h"
#include "input/testing/recording_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoOpWindow : public core::GameWindow {
 public:
  bool is_game_window_active() override { return active.load(); }
  std::atomic<bool> active{true};
};

struct NoOpCore {
  NoOpCore() : window(std::make_shared<NoOpWindow>()) {
    core::install_globals(std::make_unique<core::Globals>());
    core::install_game_window(window);
    core::Globals& state = core::globals();
    state.netloop = [this](bool) { ++netloop_calls; };
    state.fallloop = [this] { ++ticks; };
    state.fallingloop = [] {};
    state.mouse_update = [] {};
    state.ver = "1.0";
    input::install_prompt_platform(std::make_shared<input::testing::RecordingPlatform>());
  }
  ~NoOpCore() {
    input::stop_caption_thread();
    input::install_prompt_platform(nullptr);
    core::install_game_window(nullptr);
    core::install_globals(std::make_unique<core::Globals>());
  }

  std::shared_ptr<NoOpWindow> window;
  std::int64_t netloop_calls = 0;
  std::int64_t ticks = 0;
};

using input::testing::OneShot;

bool toolkit_ready(benchmark::State& state) {
  try {
    input::ensure_wx_app();
    return true;
  } catch (const input::ToolkitUnavailable& failure) {
    state.SkipWithError(failure.what());
    return false;
  }
}

// A prompt left open for 2 s: fast ticks and netloop calls per second.
void BM_PromptOpenForTwoSeconds(benchmark::State& state) {
  if (!toolkit_ready(state)) return;
  for (auto _ : state) {
    NoOpCore core;
    OneShot close_later([] { input::close_active_input(); });
    close_later.StartOnce(2000);
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(input::get_input("Amount", "", false, true));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["ticks_per_s"] = static_cast<double>(core.ticks) / seconds;
    state.counters["netloop_per_s"] = static_cast<double>(core.netloop_calls) / seconds;
  }
}
BENCHMARK(BM_PromptOpenForTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The core's own work in one fast tick, called as directly as the core could: the baseline.
void BM_TickCoreCallsOnly(benchmark::State& state) {
  NoOpCore core;
  const core::Globals& globals = core::globals();
  for (auto _ : state) {
    for (int i = 0; i < input::NETLOOP_CALLS_PER_TICK; ++i) globals.netloop(false);
    globals.fallloop();
    globals.fallingloop();
  }
  benchmark::DoNotOptimize(core.netloop_calls);
}
BENCHMARK(BM_TickCoreCallsOnly);

// The same tick as the prompt's fast timer runs it; the difference to the baseline is the
// prompt's overhead per tick.
void BM_TickThroughThePrompt(benchmark::State& state) {
  NoOpCore core;
  for (auto _ : state) input::on_timer2(false);
  benchmark::DoNotOptimize(core.netloop_calls);
}
BENCHMARK(BM_TickThroughThePrompt);

// 100 self-accepting prompts back to back; then the game window turns inactive and the caption
// thread queues the caption.
void BM_HundredTimerrPromptsThenCaption(benchmark::State& state) {
  if (!toolkit_ready(state)) return;
  double worst_latency_ms = 0;
  int most_alive = 0;
  for (auto _ : state) {
    NoOpCore core;
    core.window->active = true;
    for (int i = 0; i < 100; ++i) {
      benchmark::DoNotOptimize(input::get_input("Amount", "1", true, true));
      most_alive = std::max(most_alive, input::caption_threads_alive());
    }
    core::Globals& globals = core::globals();
    const Clock::time_point inactive = Clock::now();
    core.window->active = false;
    while (globals.captiontoset.get().empty()) std::this_thread::yield();
    const double latency_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - inactive).count();
    worst_latency_ms = std::max(worst_latency_ms, latency_ms);
  }
  state.counters["caption_threads_alive_max"] = most_alive;
  state.counters["caption_latency_ms_max"] = worst_latency_ms;
}
BENCHMARK(BM_HundredTimerrPromptsThenCaption)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A fresh process's first prompt and its next one, in milliseconds (input_first_prompt).
struct PromptTimes {
  double first_ms = 0;
  double later_ms = 0;
};

bool time_fresh_prompts(const char* mode, PromptTimes& times) {
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "input_first_prompt";
  const std::string command = program.string() + " " + mode;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return false;
  const int read = std::fscanf(output, "%lf %lf", &times.first_ms, &times.later_ms);
  const int status = pclose(output);
  return read == 2 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first prompt of a process and a later one side by side. Each iteration is a new process;
// the time is the prompt's alone (get_input from call to return), not the process's.
void run_fresh_prompts(benchmark::State& state, const char* mode, bool first) {
  for (auto _ : state) {
    PromptTimes times;
    if (!time_fresh_prompts(mode, times)) {
      state.SkipWithError("input_first_prompt failed (no X server?)");
      return;
    }
    state.SetIterationTime((first ? times.first_ms : times.later_ms) / 1000.0);
  }
}

// The game's first chat prompt: the toolkit was started on an idle pass after start-up.
void BM_FirstPrompt(benchmark::State& state) { run_fresh_prompts(state, "idle", true); }
// A later prompt of the same kind of process: what the first one is held against.
void BM_FirstPromptReference(benchmark::State& state) { run_fresh_prompts(state, "idle", false); }
// The first prompt when nothing started the toolkit before it: the cost the idle pass takes over.
void BM_FirstPromptColdToolkit(benchmark::State& state) { run_fresh_prompts(state, "cold", true); }
BENCHMARK(BM_FirstPrompt)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPromptReference)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPromptColdToolkit)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  input::stop_caption_thread();
  input::end_wx_app();
  return 0;
}
