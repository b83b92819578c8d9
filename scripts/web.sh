#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html, ledgeblade.js, .wasm and the packed assets) and serves it
# on http://localhost:8000. `--build-only` stops after the build; `--port N` serves elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "web: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/web/deps.sh
export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules
[ -f build/web/build.ninja ] || cmake --preset web >/dev/null
cmake --build --preset web
cp web/index.html web/pre.js build/web/

size=$(cat build/web/index.html build/web/pre.js build/web/ledgeblade.js build/web/ledgeblade.wasm \
         build/web/ledgeblade.data | gzip -9 | wc -c)
echo "web: build/web is ready: $(awk -v b="$size" 'BEGIN { printf "%.1f MB", b / 1e6 }') to download, gzip-compressed"
[ "$serve" -eq 1 ] || exit 0
echo "web: serving on http://localhost:$port (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
