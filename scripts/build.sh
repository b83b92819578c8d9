#!/usr/bin/env bash
# Configures and builds one preset (release by default) after making sure the packages are there.
#   bash scripts/build.sh [PRESET [CMAKE-BUILD-OPTION...]]    e.g. `build.sh asan --target ledgeblade`
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/setup.sh
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "${@:2}"
