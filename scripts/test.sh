#!/usr/bin/env bash
# Builds the test build (packages, configure and build through setup.sh; quick when done) and
# runs the whole test suite headless under one X server. TARNWICK_SKIP_SETUP=1 runs the suite of
# a build made otherwise (scripts/tsan.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${TARNWICK_SKIP_SETUP:-}" ]; then
  BUILD_DIR="$BUILD_DIR" bash scripts/setup.sh
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# No session bus here: keeps SDL from starting libdbus, which would leak under the leak checker.
export DBUS_SESSION_BUS_ADDRESS=disabled:

exec xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
