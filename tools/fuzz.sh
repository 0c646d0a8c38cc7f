#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ and runs them.
#   tools/fuzz.sh [NAME|all] [SECONDS]   (default: all, 180 s each)
# Several harnesses run side by side (at most 4, fewer on small machines).
# A failed allocation returns null as it does outside the sanitizer (libraries
# read it as "out of memory"); libFuzzer still stops any single allocation
# above the 2 GB limit. Each keeps its corpus in build-fuzz/fuzz/corpus/NAME between runs; an input
# that fails lands in build-fuzz/fuzz/found/NAME/ and fails the command.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
NAME="${1:-all}"
SECONDS_EACH="${2:-180}"
BUILD=build-fuzz
OUT="$BUILD/fuzz"

if [[ ! -f "$BUILD/build.ninja" ]]; then
  # -O1 keeps asserts on (no NDEBUG) and the sanitizers' reports readable.
  CC=clang-19 CXX=clang++-19 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCLOUDHOP_FUZZ=ON -DCLOUDHOP_TESTS=OFF -DCLOUDHOP_BENCH=OFF -DCLOUDHOP_ASSETS=OFF >/dev/null
fi
JOBS="${CLOUDHOP_JOBS:-$(nproc)}"
if ! cmake --build "$BUILD" --target fuzzers -j "$JOBS" >"$BUILD/fuzz-build.log" 2>&1; then
  grep -E "error|FAILED" "$BUILD/fuzz-build.log" | head -40 >&2
  echo "tools/fuzz.sh: the harnesses do not build (all of it in $BUILD/fuzz-build.log)" >&2
  exit 1
fi

names=()
for bin in "$OUT"/fuzz_*; do
  [[ -x "$bin" ]] || continue
  n="${bin##*/fuzz_}"
  [[ "$NAME" == all || "$NAME" == "$n" ]] && names+=("$n")
done
if ((${#names[@]} == 0)); then
  echo "no harness named '$NAME'; there are: $(cd "$OUT" && ls fuzz_* | sed 's/^fuzz_//' | tr '\n' ' ')" >&2
  exit 2
fi

run_one() { # name seconds
  local n="$1" seconds="$2" dict=()
  mkdir -p "$OUT/corpus/$n" "$OUT/found/$n" "$OUT/logs"
  [[ -f fuzz/dict/$n.dict ]] && dict=(-dict="fuzz/dict/$n.dict")
  if ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" LSAN_OPTIONS="suppressions=fuzz/lsan.supp" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$OUT/fuzz_$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$OUT/found/$n/" "$OUT/corpus/$n" "$OUT/seeds/$n" >"$OUT/logs/$n.log" 2>&1; then
    local done_line runs
    done_line="$(grep -E '^#[0-9]+.*DONE' "$OUT/logs/$n.log" | tail -1 || true)"
    runs="$(grep -E '^stat::number_of_executed_units' "$OUT/logs/$n.log" | awk '{print $2}')"
    printf '%-14s ok    %s runs  %s\n' "$n" "$runs" "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' <<<"$done_line")"
  else
    printf '%-14s FAIL  see %s (input kept in %s)\n' "$n" "$OUT/logs/$n.log" "$OUT/found/$n/"
    return 1
  fi
}
export -f run_one
export OUT
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer
# The file harnesses (preferences, outbox, sounds) write a file per input; in
# memory that is fifteen times faster than on a disk that syncs.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm

PARALLEL=$((JOBS < 4 ? JOBS : 4))
printf '%s\n' "${names[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_one "$1" "$2"' _ {} "$SECONDS_EACH"
