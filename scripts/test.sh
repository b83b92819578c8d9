#!/usr/bin/env bash
# Sets everything up, builds, and runs every test suite (the screenshot test under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
# The browser build has its own toolchain and runs its tests in a browser.
[ "$preset" = web ] && exec bash scripts/web/test.sh
bash scripts/build.sh "$preset"
jobs=$(nproc)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs"
fi
exec ctest --preset "$preset" -j "$jobs"
