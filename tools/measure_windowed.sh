#!/usr/bin/env bash
# Windowed cost of the game under a virtual X server (Xvfb): CPU of the whole
# process (every thread) and its memory, once the scene has settled.
#   tools/measure_windowed.sh [SCENE ...]     (default: the menu and a still scene)
# Prints one line per scene:
#   SCENE cpu=12.3% (of one core, over 10 s after 20 s) rss=98 MiB
# Needs a built game (tools/dev play builds one into build/) and the Debian
# package xvfb (tools/install-deps.sh installs it).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="${CLOUDHOP_GAME:-$ROOT/build/app/cloudhop}"
SETTLE="${SETTLE_SECONDS:-20}"
SPAN="${MEASURE_SECONDS:-10}"
SCENES=("$@")
((${#SCENES[@]})) || SCENES=(MainMenu_Cloudhop UiGallery)

command -v Xvfb >/dev/null || { echo "Xvfb is missing: bash tools/install-deps.sh" >&2; exit 1; }
[[ -x "$GAME" ]] || { echo "no game at $GAME: build it first (tools/dev play)" >&2; exit 1; }

DISPLAY_NUMBER="${XVFB_DISPLAY:-:87}"
WORK="$(mktemp -d)"
Xvfb "$DISPLAY_NUMBER" -screen 0 1200x2000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
cleanup() {
  kill "$XVFB" 2>/dev/null || true
  wait "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${DISPLAY_NUMBER#:}" ]] && break; sleep 0.1; done

ticks() { # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}

HZ="$(getconf CLK_TCK)"
for scene in "${SCENES[@]}"; do
  DISPLAY="$DISPLAY_NUMBER" "$GAME" --scene "$scene" --size 1080x1920 --mute --data-dir "$WORK/data-$scene" \
    >"$WORK/$scene.log" 2>&1 &
  pid=$!
  sleep "$SETTLE"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$scene: the game stopped early:" >&2
    cat "$WORK/$scene.log" >&2
    exit 1
  fi
  before="$(ticks "$pid")"
  sleep "$SPAN"
  after="$(ticks "$pid")"
  rss_kib="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v s="$scene" -v t="$((after - before))" -v hz="$HZ" -v span="$SPAN" -v settle="$SETTLE" -v rss="$rss_kib" \
    'BEGIN { printf "%s cpu=%.1f%% (of one core, over %d s after %d s) rss=%.0f MiB\n", s, 100 * t / hz / span, span, settle, rss / 1024 }'
done
