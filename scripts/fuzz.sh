#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan and runs them all at once for a
# bounded time: scripts/fuzz.sh [SECONDS] (60 by default). A crash, leak or hang fails the run and
# its reproducer is copied to tests/fuzz/regressions/TARGET/, which the normal build's tests replay:
# commit it with the fix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir="$root/build-fuzz"
targets=(encode start catalog profiles script)

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DKORVANE_FUZZ=ON -DKORVANE_SANITIZE=ON >&2
ninja -C "$dir" "${targets[@]/#/fuzz_}" >&2

for target in "${targets[@]}"; do
  work="$dir/fuzz-work/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  # New inputs go to the work corpus; the seeds are only read.
  (
    cd "$work"
    status=0
    "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/corpus" "$root/tests/fuzz/corpus/$target" >"$work/log" 2>&1 || status=$?
    echo "$status" >"$work/status"
  ) &
done
wait

failed=0
for target in "${targets[@]}"; do
  work="$dir/fuzz-work/$target"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  shopt -s nullglob
  found=("$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*)
  shopt -u nullglob
  if [ "$(cat "$work/status")" != 0 ] || [ "${#found[@]}" -gt 0 ]; then
    failed=1
    mkdir -p "$root/tests/fuzz/regressions/$target"
    for artifact in "${found[@]}"; do
      cp "$artifact" "$root/tests/fuzz/regressions/$target/"
    done
    echo "fuzz $target: FAILED after ${runs:-?} runs; kept ${found[*]:-nothing} in tests/fuzz/regressions/$target" >&2
    tail -n 60 "$work/log" >&2
  else
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no failure"
  fi
done
exit "$failed"
