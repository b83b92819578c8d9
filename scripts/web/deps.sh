#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, into build/web-deps/prefix:
# SDL2 and Bullet from Debian's source packages (emscripten's downloadable ports need a network we
# do not have), and a folder exposing only the header-only libraries (never all of /usr/include:
# the host's libc headers would shadow emscripten's). Idempotent: finished steps are skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD/build/web-deps"
prefix="$root/prefix"
mkdir -p "$root"
export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules

bash scripts/setup.sh emscripten dpkg-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core python3

# Source packages through a private sources list for the mirror the machine already uses.
src="$root/src"
if [ ! -d "$src/sdl2" ] || [ ! -d "$src/bullet" ]; then
  apt_dir="$root/apt"
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$src"
  conf=/etc/apt/sources.list.d/debian.sources
  if [ -f "$conf" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$conf" > "$apt_dir/sources/web.sources"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt_dir/sources/web.list"
  fi
  opts=(-o "Dir::Etc::SourceParts=$apt_dir/sources" -o Dir::Etc::SourceList=/dev/null
        -o "Dir::State::Lists=$apt_dir/lists")
  apt-get "${opts[@]}" update -qq
  (cd "$src" && apt-get "${opts[@]}" source --download-only libsdl2 bullet >/dev/null 2>&1)
  (cd "$src" && rm -rf sdl2 bullet &&
     dpkg-source -x --skip-patches libsdl2_*.dsc sdl2 >/dev/null &&
     dpkg-source -x --skip-patches bullet_*.dsc bullet >/dev/null)
fi

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  echo "web: building SDL2 for WebAssembly (a few minutes)"
  emcmake cmake -S "$src/sdl2" -B "$root/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$root/sdl2-build" >/dev/null
  cmake --install "$root/sdl2-build" >/dev/null
fi

if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  echo "web: building Bullet for WebAssembly"
  off=()
  for o in BUILD_BULLET2_DEMOS BUILD_CPU_DEMOS BUILD_OPENGL3_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS \
           BUILD_PYBULLET BUILD_BULLET3 BUILD_ENET BUILD_CLSOCKET USE_GRAPHICAL_BENCHMARK; do
    off+=("-D$o=OFF")
  done
  emcmake cmake -S "$src/bullet" -B "$root/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF "${off[@]}" >/dev/null
  cmake --build "$root/bullet-build" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$root/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  (cd "$src/bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
fi

# Header-only libraries, each folder on its own.
mkdir -p "$prefix/include"
for h in glm nlohmann stb; do
  [ -e "$prefix/include/$h" ] || ln -s "/usr/include/$h" "$prefix/include/$h"
done
echo "web: libraries ready in $prefix"
