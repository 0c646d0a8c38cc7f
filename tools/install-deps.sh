#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzzing harnesses and the content pipeline
# need; with --packaging also what makes and checks the Debian package (tools/dev package); with
# --web what builds the game for browsers and plays it in one (tools/dev web).
# Idempotent: does nothing (and needs no network) when every package is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3 clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libturbojpeg0-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libstb-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 libgl1 libopengl0
  librsvg2-bin fluidsynth fluid-soundfont-gm sox libsox-fmt-all espeak-ng
  fonts-sil-andika fonts-comfortaa
  xvfb x11-utils
  clang-19 libclang-rt-19-dev llvm-19
)
if [[ "${1:-}" == "--packaging" ]]; then
  PACKAGES+=(dpkg-dev desktop-file-utils appstream)
fi
if [[ "${1:-}" == "--web" ]]; then
  # tcl builds SQLite's single-file source; dpkg-dev unpacks Debian's source packages.
  PACKAGES+=(emscripten binaryen tcl dpkg-dev chromium)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Node.js may come from elsewhere than Debian (with its own npm); only add Debian's when absent.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
