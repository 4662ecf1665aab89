#!/usr/bin/env bash
# Installs every Debian package the project needs, then configures and builds the test build:
# clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets; a warning
# fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_packages.sh

# A compiler cache, where one is installed, makes rebuilds in other checkouts quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DTARNWICK_SANITIZE=address,undefined \
  -DTARNWICK_FUZZ=ON -DTARNWICK_WERROR=ON "${launcher[@]}"
cmake --build "$BUILD_DIR" -j "$(nproc)"
