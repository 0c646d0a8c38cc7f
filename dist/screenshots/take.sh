#!/usr/bin/env bash
# Takes the software-centre screenshots headless from a built game:
#   dist/screenshots/take.sh [build/app/cloudhop]
# Each run starts with a fresh data folder, so no rating prompt or saved level shows.
set -euo pipefail
game="$(realpath "${1:-build/app/cloudhop}")"
cd "$(dirname "${BASH_SOURCE[0]}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shot() { # name scene frames [script]
  local input=()
  if [[ -n "${4:-}" ]]; then
    printf '%s\n' "$4" >"$work/$1.txt"
    input=(--input "$work/$1.txt")
  fi
  "$game" --headless --scene "$2" --frames "$3" --seed 7 --size 540x960 --data-dir "$work/$1" \
    "${input[@]}" --screenshot "$1.png" >/dev/null 2>&1
}
shot menu MainMenu_Cloudhop 120
shot pairs PairsOfCards 600 "7.2 tap 540 1386"  # the tutorial's OK button
shot labyrinth Laberinto 420 "4.0 tap 540 1304"
shot piano Piano 120
