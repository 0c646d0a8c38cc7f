#!/usr/bin/env bash
# Process start to the main menu's first frame, headless: the median of RUNS
# runs (default 10) with the studio jingle and with a zero-length one.
#   app/tools/startup_time.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:?usage: startup_time.sh BUILD_DIR [RUNS]}"
runs="${2:-10}"
probe="$build/app/cloudhop_startup_probe"
export CLOUDHOP_ASSET_DIR="${CLOUDHOP_ASSET_DIR:-$build/assets}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

measure() { # extra probe args...
  local times=() frames=0
  for ((i = 0; i < runs; ++i)); do
    local start end
    start=$(date +%s%N)
    read -r end frames < <("$probe" --data-dir "$data" "$@")
    times+=($(((end - start) / 1000)))
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  local median
  median=$(printf '%s\n' "$sorted" | awk -v n="$runs" '{a[NR]=$1} END {print (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2}')
  printf '%-14s median %8.1f ms   (min %.1f, max %.1f; %d frames)\n' "$label" "$(echo "$median / 1000" | bc -l)" \
    "$(echo "$(head -1 <<<"$sorted") / 1000" | bc -l)" "$(echo "$(tail -1 <<<"$sorted") / 1000" | bc -l)" "$frames"
}

label="no jingle" measure --no-jingle
label="studio jingle" measure
