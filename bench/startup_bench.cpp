// Whole-process timings, side by side in one run: an empty process, module loading alone, and
// the program from start to the end of a core main that returns at once.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path bin_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

void run(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// The same headless environment for every child: dummy window and audio drivers, a data folder
// of the benchmark's own, and an empty key script, which makes the stand-in core's main return
// at once.
void headless_environment() {
  setenv("TARNWICK_STANDIN_KEYS", "", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path data = fs::temp_directory_path() / "tarnwick_startup_bench";
  setenv("TARNWICK_DATA_DIR", data.c_str(), 1);
}

void BM_EmptyProcess(benchmark::State& state) {
  for (auto _ : state) run({"/bin/true"});
}

void BM_ModuleLoading(benchmark::State& state) {
  headless_environment();
  const fs::path bin = bin_folder();
  for (auto _ : state) {
    run({(bin / "startup_module_loading").string(), (bin.parent_path() / "lib").string()});
  }
}

void BM_StartupToMain(benchmark::State& state) {
  headless_environment();
  const fs::path bin = bin_folder();
  for (auto _ : state) run({(bin / "tarnwick").string()});
}

// What start-up is held against: a minimal SDL2 program that opens a window.
void BM_StartupToMainReference(benchmark::State& state) {
  headless_environment();
  const fs::path bin = bin_folder();
  for (auto _ : state) run({(bin / "startup_minimal_sdl").string()});
}

// Loading the prompt's toolkit libraries alone, which start-up pays while a module it loads
// links them.
void BM_ToolkitLibrariesOnly(benchmark::State& state) {
  const fs::path program = bin_folder() / "startup_toolkit_libraries";
  if (!fs::exists(program)) {
    state.SkipWithError("built without the toolkit");
    return;
  }
  for (auto _ : state) run({program.string()});
}

BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ModuleLoading)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_StartupToMain)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_StartupToMainReference)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ToolkitLibrariesOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
