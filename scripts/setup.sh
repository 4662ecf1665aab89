#!/usr/bin/env bash
# Installs every Debian package the project needs, then configures and builds the test build:
# clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  xargs -a scripts/packages.txt apt-get install -y -qq --no-install-recommends >/dev/null
else
  echo "not root: skipping the package install" >&2
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DTARNWICK_SANITIZE=address,undefined \
  -DTARNWICK_FUZZ=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
