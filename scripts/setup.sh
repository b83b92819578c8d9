#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs on, only those that are missing.
# Idempotent and silent when everything is already there. `setup.sh PACKAGE...` installs those instead (the web,
# fuzz and browser-test scripts name their own extras this way).
set -euo pipefail

packages=("$@")
[ $# -gt 0 ] || packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsdl2-dev libgl-dev libegl-dev libglm-dev nlohmann-json3-dev
  libstb-dev fonts-dejavu-core libopenal-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  glslang-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
