// sourcecheckloop against a core that costs nothing: 1,000 sources with 250 regions (target
// <= 100 us a pass) and 10,000 with 2,500 (target <= 1 ms, i.e. linear), side by side with the
// time per item; allocs_per_pass counts heap allocations of a steady pass (target 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/globals.h"
#include "source/source.h"
#include "source_bench_fakes.h"

namespace {

void BM_sourcecheckloop(benchmark::State& state) {
  const auto sources = state.range(0);
  const auto regions = state.range(1);
  positional_bench::install_null_core();
  core::globals().me = {5, 5, 5};
  for (std::int64_t i = 0; i < sources; ++i) {
    const double x = static_cast<double>(i % 100) * 10.0;
    source::spawn_source(x, x + 4, 0, 4, 0, 4, "river.ogg", false, i, 0.5);
  }
  for (std::int64_t i = 0; i < regions; ++i) {
    // Every fourth region around the player, the others elsewhere.
    const double x = i % 4 == 0 ? 0.0 : 100.0 + static_cast<double>(i);
    source::create_amb(x, x + 10, 0, 10, 0, 10, "wind.ogg", 0.3);
  }
  source::sourcecheckloop();

  const std::int64_t allocations_before = positional_bench::allocations();
  for (auto _ : state) source::sourcecheckloop();
  const std::int64_t allocations = positional_bench::allocations() - allocations_before;

  state.counters["allocs_per_pass"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * (sources + regions));
  positional_bench::uninstall_null_core();
}
BENCHMARK(BM_sourcecheckloop)
    ->Args({1000, 250})
    ->Args({10000, 2500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
