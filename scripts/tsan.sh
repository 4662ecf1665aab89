#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer in its own folder and runs it (code with threads).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-tsan}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DTARNWICK_SANITIZE=thread >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
TARNWICK_SKIP_SETUP=1 BUILD_DIR="$BUILD_DIR" exec bash scripts/test.sh "$@"
