#!/usr/bin/env bash
# What the test suites cannot show by themselves: every fuzz target for a bounded time, valgrind
# memcheck over the integration tests, and tracks on several threads at once under ThreadSanitizer
# and helgrind. Prints the time each step took; fails when any step finds something.
# scripts/prove.sh [FUZZ_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
dir=$("$root/scripts/build.sh")  # the normal build, for memcheck and helgrind

step() {
  local name=$1
  shift
  local start=$SECONDS
  "$@"
  echo "prove: $name passed in $((SECONDS - start)) s"
}

# Each test program under memcheck at once; korvane, which the host tests run, is checked too
# (not the system's programs around it). 99: memcheck found something, whatever the test expected.
memcheck() {
  mkdir -p "$dir/memcheck"
  local tests=(startup_test track_setup_test encoding_test editor_test fault_sweep_test threads_test
               host_test edit_profile_test)
  local pids=()
  for test in "${tests[@]}"; do
    (cd "$dir/tests" && valgrind -q --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --trace-children=yes \
        --trace-children-skip='/bin/*,/usr/bin/*' "./$test" >"$dir/memcheck/$test.log" 2>&1) &
    pids+=($!)
  done
  local failed=0
  for i in "${!tests[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed=1
      echo "memcheck: ${tests[$i]} FAILED; see $dir/memcheck/${tests[$i]}.log" >&2
      tail -n 40 "$dir/memcheck/${tests[$i]}.log" >&2
    fi
  done
  return "$failed"
}

# ThreadSanitizer sees the plug-in, the host and the machine; LAME is not built with it, so
# helgrind watches the same run for races inside LAME.
threads() {
  local tsan="$root/build-tsan"
  cmake -S "$root" -B "$tsan" -G Ninja -DKORVANE_TSAN=ON >&2
  ninja -C "$tsan" threads_test >&2
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$tsan/tests/threads_test"
  valgrind -q --tool=helgrind --error-exitcode=99 "$dir/tests/threads_test"
}

step fuzzing "$root/scripts/fuzz.sh" "${1:-60}"
step memcheck memcheck
step threads threads
