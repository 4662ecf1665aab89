#!/usr/bin/env bash
# Builds the client as a player gets it and starts it on the stand-in core: a Release build of its
# own in build-player/ (no sanitizers, no tests), of the program and the modules it loads only;
# packages are installed first, and a second run is quick. With a display it opens the game
# window; without one it plays a short key script headless under a private X server, prints what
# the game says, and ends with the game's status, or a failure after TARNWICK_PLAY_TIMEOUT
# seconds (120 by default) if the game has not ended by then.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_packages.sh

# A compiler cache, where one is installed, makes rebuilds in other checkouts quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
PLAYER_BUILD_DIR=${PLAYER_BUILD_DIR:-build-player}
cmake -S . -B "$PLAYER_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
# The program's target depends on the stand-in core and every module it loads.
cmake --build "$PLAYER_BUILD_DIR" -j "$(nproc)" --target tarnwick >/dev/null
program="$PLAYER_BUILD_DIR/bin/tarnwick"

if [ -n "${DISPLAY:-}" ] && [ -z "${TARNWICK_STANDIN_KEYS:-}" ]; then
  exec "$program"
fi

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export DBUS_SESSION_BUS_ADDRESS=disabled:
# The play-through: the main menu, a chat message typed into the prompt, the message read back
# from the buffers, the inventory, then quit.
export TARNWICK_STANDIN_KEYS=${TARNWICK_STANDIN_KEYS:-"$(cat scripts/playthrough.keys)"}
play_timeout=${TARNWICK_PLAY_TIMEOUT:-120}
status=0
# SDL turns the polite request to end into a quit event that a stuck game never reads: the kill
# follows 10 s later.
xvfb-run -a -s "-screen 0 1024x768x24" timeout -k 10 "$play_timeout" "$program" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "run.sh: the game had not ended after ${play_timeout} s and was stopped" >&2
fi
exit "$status"
