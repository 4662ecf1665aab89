#!/usr/bin/env bash
# Builds the client (packages, configure and build through setup.sh; quick when done) and starts
# it on the stand-in core. With a display it opens the game window; without one it plays a short
# key script headless under a private X server and prints what the game says.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
# The test build carries AddressSanitizer; a player's session does not need its leak report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

if [ -n "${DISPLAY:-}" ] && [ -z "${TARNWICK_STANDIN_KEYS:-}" ]; then
  exec "$BUILD_DIR/bin/tarnwick"
fi

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export DBUS_SESSION_BUS_ADDRESS=disabled:
# The play-through: the main menu, a chat message typed into the prompt, the message read back
# from the buffers, the inventory, then quit.
export TARNWICK_STANDIN_KEYS=${TARNWICK_STANDIN_KEYS:-"$(cat scripts/playthrough.keys)"}
exec xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD_DIR/bin/tarnwick"
