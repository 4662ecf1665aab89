// Moving sounds against a core that costs nothing, all in one run:
// - msoundloop over 1,000 and 5,000 unchanged sounds on the steady clock (targets <= 150 us
//   and <= 0.75 ms a call), with allocs_per_call (heap allocations of a call) and
//   clock_reads_per_sound (steady-clock readings of a call, per sound), beside the bare steady
//   clock read once per sound (the floor of such a walk);
// - the traffic of 10 s at 60 frames a second on a manual clock: position refreshes per
//   unchanged sound (target 67 +- 1) and whether the slow-operation log file came into being
//   (target 0), run in a temporary working folder that has an _internal folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "drifton/clock.h"
#include "drifton/msound.h"
#include "source_bench_fakes.h"

namespace {

void make_unchanged_sounds(std::int64_t count) {
  core::globals().mapname = "harbour";
  for (std::int64_t i = 0; i < count; ++i) {
    drifton::createmsound(std::to_string(i), i % 2 == 0 ? "boat.ogg" : "electric_hum.ogg",
                          static_cast<double>(i), 1, 2, "harbour", 1.0);
  }
  // The first completed position update of each.
  drifton::msoundloop();
}

// The steady clock, counting its readings.
class CountingSteadyClock : public drifton::monotonic_clock {
 public:
  double milliseconds() override {
    ++reads;
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::int64_t reads = 0;
};

void BM_msoundloop(benchmark::State& state) {
  positional_bench::install_null_core();
  make_unchanged_sounds(state.range(0));
  const std::int64_t allocations_before = positional_bench::allocations();
  for (auto _ : state) drifton::msoundloop();
  const std::int64_t allocations = positional_bench::allocations() - allocations_before;
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));

  CountingSteadyClock counting;
  drifton::install_clock(&counting);
  drifton::msoundloop();
  drifton::install_clock(nullptr);
  state.counters["clock_reads_per_sound"] =
      static_cast<double>(counting.reads) / static_cast<double>(state.range(0));
  positional_bench::uninstall_null_core();
}
BENCHMARK(BM_msoundloop)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The floor under a walk over unchanged sounds: one clock reading per sound and nothing else.
void BM_msoundloopClockReadsOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (std::int64_t i = 0; i < state.range(0); ++i) benchmark::DoNotOptimize(drifton::clock_ms());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_msoundloopClockReadsOnly)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

class FrameClock : public drifton::monotonic_clock {
 public:
  double milliseconds() override { return now_ms; }
  double now_ms = 1'000'000.0;
};

void BM_traffic_10s_at_60fps(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("drifton_bench_" + std::to_string(getpid()));
  fs::create_directories(folder / "_internal");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  std::int64_t fewest = 0;
  std::int64_t most = 0;
  for (auto _ : state) {
    auto pool = positional_bench::install_null_core();
    FrameClock clock;
    drifton::install_clock(&clock);
    make_unchanged_sounds(1000);
    std::fill(pool->position_updates.begin(), pool->position_updates.end(), 0);
    for (int frame = 0; frame < 600; ++frame) {
      clock.now_ms += 1000.0 / 60.0;
      drifton::msoundloop();
    }
    fewest = *std::min_element(pool->position_updates.begin(), pool->position_updates.end());
    most = *std::max_element(pool->position_updates.begin(), pool->position_updates.end());
    drifton::install_clock(nullptr);
    positional_bench::uninstall_null_core();
  }
  state.counters["refreshes_min"] = static_cast<double>(fewest);
  state.counters["refreshes_max"] = static_cast<double>(most);
  state.counters["log_file_opened"] =
      fs::exists(folder / "_internal" / "client_performance_spikes.log") ? 1 : 0;

  fs::current_path(previous);
  fs::remove_all(folder);
}
BENCHMARK(BM_traffic_10s_at_60fps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
