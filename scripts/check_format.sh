#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what .clang-format makes of it, and names the
# files. With --fix, formats them in place instead.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
mode=--dry-run
if [ "${2:-}" = --fix ]; then mode=-i; fi
cd "$root"
# Build folders (build*, and any with a CMakeCache.txt) hold generated files, not ours.
mapfile -d '' files < <(find . -type d \( -name 'build*' -o -name '.git' -o -name '.ccache' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
if [ "$mode" = -i ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}" 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u |
  sed 's/^/not formatted: /' || true
clang-format --dry-run --Werror "${files[@]}" >/dev/null 2>&1
