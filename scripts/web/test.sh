#!/usr/bin/env bash
# Builds the browser version and runs its tests in Debian's headless Chromium (`bash scripts/test.sh web`).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only
bash scripts/setup.sh chromium python3-websocket
# Debian's Python: the websocket module is Debian's package, whatever python3 comes first on PATH.
exec /usr/bin/python3 scripts/web/browser_test.py build/web
