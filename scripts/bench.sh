#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those whose name matches $1).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
for bench in "$BUILD_DIR"/bin/*_bench; do
  case "$(basename "$bench")" in *"${1:-}"*) ;; *) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true
done
