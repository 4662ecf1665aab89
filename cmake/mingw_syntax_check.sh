#!/usr/bin/env bash
# Compiles every production source of ours (each folder's src/*.cpp; tests, test support,
# benchmarks and fuzz targets aside) for Windows with MinGW-w64, syntax only, against the dependencies' headers. A
# POSIX call or header outside a platform file (*_posix.cpp) then fails here. Sources that need
# wxWidgets are listed with that reason: Debian ships wxWidgets' GTK headers only. Resource
# scripts (*.rc) are compiled with the resource compiler.
#   mingw_syntax_check.sh <source folder> [<extra include folder>...]
set -uo pipefail
root=$(cd "$1" && pwd)
shift
cxx=x86_64-w64-mingw32-g++-posix
command -v "$cxx" >/dev/null || { echo "the MinGW-w64 cross compiler is not installed" >&2; exit 1; }

includes=()
for dir in "$root"/*/include "$root"/*/*/include "$@"; do
  [ -d "$dir" ] && includes+=("-I$dir")
done
includes+=(-I/usr/include/SDL2 -I/usr/include/x86_64-linux-gnu/SDL2
  -idirafter /usr/include -idirafter /usr/include/x86_64-linux-gnu)

mapfile -t sources < <(cd "$root" && find . -path ./build -prune -o -path './build*' -prune -o \
  -path '*/src/*.cpp' -not -name '*_posix.cpp' -print | grep -v -e '/tests/' -e '/testing/' | sed 's|^\./||' | sort)

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
check() {
  local source=$1
  local log="$results/$(echo "$source" | tr / _).log"
  if "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00 \
      "${includes[@]}" -I"$root/$(dirname "$source")" "$root/$source" >"$log" 2>&1; then
    echo "ok $source" >"$log.result"
  elif grep -q "fatal error: wx/" "$log"; then
    echo "wx $source" >"$log.result"
  else
    echo "failed $source" >"$log.result"
  fi
}
for source in "${sources[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
  check "$source" &
done
wait

failed=0
wx=0
ok=0
for source in "${sources[@]}"; do
  log="$results/$(echo "$source" | tr / _).log"
  read -r verdict _ <"$log.result"
  case $verdict in
    ok) ok=$((ok + 1)) ;;
    wx) wx=$((wx + 1)); echo "needs wxWidgets (no Windows headers here): $source" ;;
    failed) failed=$((failed + 1)); echo "== does not compile for Windows: $source"; head -20 "$log" ;;
  esac
done
mapfile -t resources < <(cd "$root" && find . -path './build*' -prune -o -name '*.rc' -print | sed 's|^\./||' | sort)
for resource in "${resources[@]}"; do
  if ! x86_64-w64-mingw32-windres "$root/$resource" -O coff -o "$results/resource.o"; then
    failed=$((failed + 1))
    echo "== resource script does not compile: $resource"
  fi
done

echo "$ok sources and ${#resources[@]} resource scripts compile for Windows, $wx sources need" \
  "wxWidgets, $failed do not compile"
[ $failed -eq 0 ]
