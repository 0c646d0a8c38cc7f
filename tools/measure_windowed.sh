#!/usr/bin/env bash
# Windowed cost of the game under a virtual X server (Xvfb): CPU of the whole
# process (every thread) and its memory, once the scene has settled.
#   tools/measure_windowed.sh [SCENE ...]            (default: the menu and a still scene)
#   tools/measure_windowed.sh --memory [VIEW ...]    (default: every built scene and menu panel)
# The first form prints one line per scene:
#   SCENE cpu=12.3% (of one core, over 10 s after 20 s) rss=98 MiB
# --memory prints a table of resident memory per view, split by mapping
# (from /proc/PID/smaps): the rasteriser's libraries (Mesa's llvmpipe and
# LLVM), the C heap, anonymous mappings (other allocators, the rasteriser's
# buffers), the X server's shared picture of the window, the game's own code
# and every other library. A view is a scene name, or one of the menu's panels
# opened by touch: RatePrompt (the menu of a first start), Settings,
# ParentalGate, ParentsArea. The menu itself is measured with its rating
# prompt closed. The view Floor is no scene: a bare window drawn with SDL's
# OpenGL renderer (app/tools/window_floor.cpp), what any game pays here before
# its own pictures and code. Games with more than one view have them by touch
# too: PuzzlesPlay (the first puzzle, past the how-to-play), FindInImagePlay
# (the first level) and FindInImageBack (back at the selector from it),
# PaintPage (the first page open) and PaintBack (back in the gallery from it).
# Needs a built game (tools/dev play builds one into build/) and the Debian
# package xvfb (tools/install-deps.sh installs it).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="${CLOUDHOP_GAME:-$ROOT/build/app/cloudhop}"
FLOOR="$(dirname "$GAME")/cloudhop_window_floor"
MEMORY=0
if [[ "${1:-}" == "--memory" ]]; then
  MEMORY=1
  shift
fi
SETTLE="${SETTLE_SECONDS:-$((MEMORY ? 10 : 20))}"
SPAN="${MEASURE_SECONDS:-10}"
SCENES=("$@")
GAMES=(PlaneOperations PaintGame PairsOfCards Puzzles WoodenBlocks RacingCars Laberinto FindInImage Match
  CambioCarril AirHockey Match3 Piano CutTheFruits)
if ((!${#SCENES[@]})); then
  if ((MEMORY)); then
    SCENES=(Floor UiGallery SplashPimola MainMenu_Cloudhop RatePrompt Settings ParentalGate ParentsArea "${GAMES[@]}")
  else
    SCENES=(MainMenu_Cloudhop UiGallery)
  fi
fi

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

# Touches (1080 x 1920 reference) that open each menu panel: "Later" on the
# rating prompt of a first start, then the corner button, then a year of birth.
LATER='1.5 tap 540 1288'
cat >"$WORK/MainMenu_Cloudhop.input" <<<"$LATER"
printf '%s\n2.5 tap 950 130\n' "$LATER" >"$WORK/Settings.input"
printf '%s\n2.5 tap 130 130\n' "$LATER" >"$WORK/ParentalGate.input"
printf '%s\n2.5 tap 130 130\n3.5 tap 335 868\n3.8 tap 744 1277\n4.1 tap 539 1277\n4.4 tap 539 1481\n' "$LATER" \
  >"$WORK/ParentsArea.input"
echo '1.5 tap 540 1390' >"$WORK/PuzzlesPlay.input"
echo '2.5 tap 285 510' >"$WORK/FindInImagePlay.input"
printf '2.5 tap 285 510\n6.0 key escape\n' >"$WORK/FindInImageBack.input"
echo '3.0 tap 270 755' >"$WORK/PaintPage.input"
printf '3.0 tap 270 755\n5.0 tap 180 1420\n' >"$WORK/PaintBack.input"

ticks() { # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# Resident KiB of a process by kind of mapping, as "name=KiB" words.
smaps_breakdown() {
  awk -v exe="$(readlink -f "$GAME")" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      path = $6
      if (path ~ /libLLVM|_dri\.so|libgallium|libglapi|libGLX_mesa|libEGL_mesa/) kind = "raster"
      else if (path == "[heap]") kind = "heap"
      else if (path == "") kind = "anon"
      else if (path ~ /^\/SYSV/ || path ~ /^\/memfd:/ || path ~ /^\/dev\/shm/) kind = "ximage"
      else if (path == exe) kind = "game"
      else kind = "other"
      next
    }
    /^Rss:/ { kib[kind] += $2 }
    END { printf "raster=%d heap=%d anon=%d ximage=%d game=%d other=%d\n",
            kib["raster"], kib["heap"], kib["anon"], kib["ximage"], kib["game"], kib["other"] }
  ' "/proc/$1/smaps"
}

# Starts the game in a view; prints its pid.
start_view() {
  local view="$1" scene="$1" args=()
  case "$view" in
    RatePrompt | Settings | ParentalGate | ParentsArea) scene=MainMenu_Cloudhop ;;
    PuzzlesPlay) scene=Puzzles ;;
    FindInImagePlay | FindInImageBack) scene=FindInImage ;;
    PaintPage | PaintBack) scene=PaintGame ;;
  esac
  if [[ "$view" == Floor ]]; then
    DISPLAY="$DISPLAY_NUMBER" "$FLOOR" >"$WORK/$view.log" 2>&1 &
    echo $!
    return
  fi
  [[ -f "$WORK/$view.input" ]] && args=(--input "$WORK/$view.input")
  DISPLAY="$DISPLAY_NUMBER" "$GAME" --scene "$scene" --size 1080x1920 --mute --data-dir "$WORK/data-$view" \
    "${args[@]}" >"$WORK/$view.log" 2>&1 &
  echo $!
}

settled() { # pid view: waits, and fails when the game stopped early
  sleep "$SETTLE"
  if ! kill -0 "$1" 2>/dev/null; then
    echo "$2: the game stopped early:" >&2
    cat "$WORK/$2.log" >&2
    exit 1
  fi
}

stop() {
  kill "$1"
  wait "$1" 2>/dev/null || true
}

HZ="$(getconf CLK_TCK)"
if ((MEMORY)); then
  printf '%-18s %7s %7s %7s %7s %7s %7s %7s   (MiB, after %d s)\n' view rss raster heap anon ximage game other "$SETTLE"
fi
for scene in "${SCENES[@]}"; do
  pid="$(start_view "$scene")"
  settled "$pid" "$scene"
  if ((MEMORY)); then
    rss_kib="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
    parts="$(smaps_breakdown "$pid")"
    stop "$pid"
    awk -v v="$scene" -v rss="$rss_kib" -v parts="$parts" 'BEGIN {
      n = split(parts, kv, /[ =]/); line = sprintf("%-18s %7.1f", v, rss / 1024)
      for (i = 2; i <= n; i += 2) line = line sprintf(" %7.1f", kv[i] / 1024)
      print line
    }'
    continue
  fi
  before="$(ticks "$pid")"
  sleep "$SPAN"
  after="$(ticks "$pid")"
  rss_kib="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
  stop "$pid"
  awk -v s="$scene" -v t="$((after - before))" -v hz="$HZ" -v span="$SPAN" -v settle="$SETTLE" -v rss="$rss_kib" \
    'BEGIN { printf "%s cpu=%.1f%% (of one core, over %d s after %d s) rss=%.0f MiB\n", s, 100 * t / hz / span, span, settle, rss / 1024 }'
done
