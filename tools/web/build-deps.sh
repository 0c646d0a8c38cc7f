#!/usr/bin/env bash
# Builds the libraries the game needs for WebAssembly from Debian's source
# packages, with Debian's Emscripten, into a prefix kept in the build tree:
#   tools/web/build-deps.sh PREFIX_DIR
# Sources come through a deb-src list kept in this build's own apt
# configuration (the system's sources are left alone). A library already in
# the prefix is not built again; delete the prefix to start over.
set -euo pipefail
PREFIX="$(realpath -m "${1:?usage: build-deps.sh PREFIX_DIR}")"
WORK="$PREFIX/../web-deps-work"
JOBS="${CLOUDHOP_JOBS:-$(nproc)}"
# Emscripten's optimiser needs acorn from Debian's node-acorn; a Node.js from elsewhere does not look there.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p "$PREFIX" "$WORK/apt/parts" "$WORK/apt/lists/partial" "$WORK/apt/cache/archives/partial" "$WORK/src"

cat >"$WORK/apt/parts/debian-src.sources" <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
APT=(apt-get -q -o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$WORK/apt/parts"
  -o "Dir::State::Lists=$WORK/apt/lists" -o "Dir::Cache=$WORK/apt/cache" -o APT::Sandbox::User=root)

fetch() { # source package -> unpacked directory in $WORK/src/<package>
  local pkg="$1" dir="$WORK/src/$1"
  [[ -d "$dir" ]] && return
  [[ -f "$WORK/apt/updated" ]] || { "${APT[@]}" update >/dev/null && touch "$WORK/apt/updated"; }
  (cd "$WORK/src" && "${APT[@]}" source --download-only "$pkg" >/dev/null)
  local dsc
  dsc="$(ls "$WORK/src/${pkg}"_*.dsc | head -1)"
  # apt checked the files against the signed index; dpkg-source has no keyring to check them again.
  dpkg-source -x --skip-patches "$dsc" "$dir" >/dev/null 2>&1
}

built() { [[ -f "$PREFIX/.built-$1" ]]; }
done_with() { touch "$PREFIX/.built-$1"; }

cmake_lib() { # name source-dir cmake-args...
  local name="$1" src="$2"; shift 2
  emcmake cmake -S "$src" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$WORK/$name.configure.log"
  cmake --build "$WORK/build-$name" -j "$JOBS" >"$WORK/$name.build.log"
  cmake --install "$WORK/build-$name" >"$WORK/$name.install.log"
}

if ! built sdl2; then
  fetch libsdl2
  cmake_lib sdl2 "$WORK/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  done_with sdl2
fi
if ! built freetype; then
  fetch freetype
  cmake_lib freetype "$WORK/src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  done_with freetype
fi
if ! built sdl2-ttf; then
  fetch libsdl2-ttf
  cmake_lib sdl2-ttf "$WORK/src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  done_with sdl2-ttf
fi
if ! built sdl2-image; then
  fetch libsdl2-image
  # stb_image (in the source) reads PNG and JPEG: no libpng or zlib to build.
  cmake_lib sdl2-image "$WORK/src/libsdl2-image" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_JXL=OFF
  done_with sdl2-image
fi
if ! built box2d; then
  fetch box2d
  cmake_lib box2d "$WORK/src/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  done_with box2d
fi
if ! built jpeg; then
  fetch libjpeg-turbo
  # Emscripten's CMake measures types wrongly (size_t comes out as 9 bytes): wasm32's sizes are given.
  cmake_lib jpeg "$WORK/src/libjpeg-turbo" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=ON \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
  done_with jpeg
fi
if ! built sqlite; then
  fetch sqlite3
  # The amalgamation is generated from the source tree (needs tclsh), then compiled on its own.
  mkdir -p "$WORK/build-sqlite"
  if [[ ! -f "$WORK/build-sqlite/sqlite3.c" ]]; then
    (cd "$WORK/build-sqlite" && "$WORK/src/sqlite3/configure" --disable-tcl >"$WORK/sqlite.configure.log" &&
      make sqlite3.c >"$WORK/sqlite.build.log")
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$WORK/build-sqlite/sqlite3.c" \
    -o "$WORK/build-sqlite/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$WORK/build-sqlite/sqlite3.o"
  cp "$WORK/build-sqlite/sqlite3.h" "$PREFIX/include/"
  done_with sqlite
fi
# nlohmann/json and stb come from the system's packages, copied so that no
# system include directory is ever searched; stb_vorbis is compiled here.
mkdir -p "$PREFIX/include/stb" "$PREFIX/include/nlohmann" "$PREFIX/share/cmake/nlohmann_json" "$PREFIX/lib/pkgconfig"
cp /usr/include/stb/*.h "$PREFIX/include/stb/"
cp -r /usr/include/nlohmann/. "$PREFIX/include/nlohmann/"
cp /usr/share/cmake/nlohmann_json/*.cmake "$PREFIX/share/cmake/nlohmann_json/"
if ! built stb; then
  # Debian's stb_vorbis.h carries the decoder itself unless STB_VORBIS_HEADER_ONLY is set.
  echo '#include "stb_vorbis.h"' >"$WORK/stb_vorbis.c"
  emcc -O2 -I"$PREFIX/include/stb" -c "$WORK/stb_vorbis.c" -o "$WORK/stb_vorbis.o"
  emar rcs "$PREFIX/lib/libstb.a" "$WORK/stb_vorbis.o"
  cat >"$PREFIX/lib/pkgconfig/stb.pc" <<PC
prefix=$PREFIX
Name: stb
Description: stb_vorbis for the web build
Version: 0.0
Libs: -L\${prefix}/lib -lstb
Cflags: -I\${prefix}/include/stb
PC
  done_with stb
fi
echo "web libraries in $PREFIX"
