#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window when there is
# a display, otherwise a short headless run that prints what happened.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh release >/dev/null
game=build/release/app/brimhold

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "$game" "$@" || status=$?
  # A build without its window says so and exits 2; fall back to a headless run.
  if [ "$status" -ne 2 ]; then
    exit "$status"
  fi
  echo "play: starting a headless run instead"
fi
exec "$game" --headless --seconds 20 "$@"
