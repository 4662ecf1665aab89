#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix of the build folder.
#   run_under_wine.sh <wine64> <prefix> --prepare      makes the prefix (once per build folder)
#   run_under_wine.sh <wine64> <prefix> <program.exe> [arguments...]
# The program's exit status is the script's. Wine's own messages are switched off, and the
# optional .NET and HTML engines are never offered (there is no display to ask on).
set -uo pipefail
wine=$1 prefix=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

# Wine's server keeps a copy of each program's standard handles and outlives the program by a
# few seconds; writing through a file keeps it from holding the caller's pipe (a test runner
# would wait for it).
output=$(mktemp)
trap 'rm -f "$output"' EXIT

if [ "$1" = --prepare ]; then
  [ -f "$prefix/system.reg" ] && exit 0
  mkdir -p "$prefix"
  "$wine" wineboot --init </dev/null >"$output" 2>&1
  status=$?
  "$wineserver" -w
  [ $status -eq 0 ] || cat "$output"
  exit $status
fi

"$wine" "$@" </dev/null >"$output" 2>&1
status=$?
cat "$output"
exit $status
