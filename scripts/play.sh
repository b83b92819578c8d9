#!/usr/bin/env bash
# Sets everything up and starts the game. Without a display it runs headless and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running headless (use --screenshot FILE.png under xvfb-run to see a frame)"
  exec build/release/ledgeblade --headless "$@"
fi
exec build/release/ledgeblade "$@"
