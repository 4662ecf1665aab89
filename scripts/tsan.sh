#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer in its own folder and runs it (code with threads).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-tsan}

# A compiler cache, where one is installed, makes rebuilds in other checkouts quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DTARNWICK_SANITIZE=thread "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

# The toolkit's libraries (GTK, GLib, pango, fontconfig) come uninstrumented: TSan cannot see
# their own synchronisation, so their accesses are left out; tsan.supp holds what third-party
# reports might still need suppressing, by library name. Every report that reaches our code
# stays fatal.
TSAN_SUPPRESSIONS="$PWD/scripts/tsan.supp"
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$TSAN_SUPPRESSIONS:second_deadlock_stack=1:halt_on_error=1:exitcode=66${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export TARNWICK_SKIP_SETUP=1 BUILD_DIR
if [ $# -gt 0 ]; then
  exec bash scripts/test.sh "$@"
fi
# The tests that type through the X server's keyboard run on their own, after the rest and still
# under TSan: slowed down this much, the parallel tests' prompt windows stay open long enough to
# take the focus in the middle of their typing.
TYPING_TESTS='^(input_screen_reader|RealTypingTest\..*)$'
status=0
bash scripts/test.sh -E "$TYPING_TESTS" || status=$?
bash scripts/test.sh -R "$TYPING_TESTS" -j 1 || status=$?
exit "$status"
