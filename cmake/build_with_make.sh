#!/usr/bin/env bash
# Configures the tree with CMake's default generator, Unix Makefiles (what `cmake -S . -B build`
# makes), in a fresh folder and builds the given targets there. Make, unlike Ninja, makes no
# output folder for a custom command: the targets are the ones built by such commands (the MinGW
# objects and the Windows test programs).
#   build_with_make.sh <source folder> <build folder> <target>...
set -euo pipefail
source=$1
build=$2
shift 2
rm -rf "$build"
mkdir -p "$build"
if ! cmake -S "$source" -B "$build" -G "Unix Makefiles" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "configuring with Unix Makefiles failed" >&2
  exit 1
fi
cmake --build "$build" --parallel 4 --target "$@"
