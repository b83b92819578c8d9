#!/usr/bin/env bash
# Builds the browser version and runs its tests in Debian's headless Chromium (`bash scripts/test.sh web`).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only
need=()
for p in chromium python3-websocket; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "web: installing ${need[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
# Debian's Python: the websocket module is Debian's package, whatever python3 comes first on PATH.
exec /usr/bin/python3 scripts/web/browser_test.py build/web
