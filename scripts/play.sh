#!/usr/bin/env bash
# Sets everything up and starts the game. Without a display it runs headless and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running headless. To see a frame without a display:"
  echo "      xvfb-run -a build/release/ledgeblade --frames 120 --screenshot shot.png"
  exec build/release/ledgeblade --headless "$@"
fi
exec build/release/ledgeblade "$@"
