#!/usr/bin/env bash
# Installs every Debian package the project needs, then configures and builds the test build:
# clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

# The package lists are fetched only when a package is missing, so a second run is quick and
# several builds can set up side by side.
missing=$(xargs -a scripts/packages.txt dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 2>&1 |
  awk '$1 != "ii" {print}' || true)
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    xargs -a scripts/packages.txt apt-get install -y -qq --no-install-recommends >/dev/null
  else
    echo "not root: skipping the package install" >&2
  fi
fi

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
  -DTARNWICK_FUZZ=ON "${launcher[@]}"
cmake --build "$BUILD_DIR" -j "$(nproc)"
