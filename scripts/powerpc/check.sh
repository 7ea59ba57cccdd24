#!/usr/bin/env bash
# Checks the PowerPC build against the native one: the vector routine is AltiVec code, the plug-in
# refuses a G3 and accepts a G4, and the same track gives the same MP3 bytes on both processors.
# Needs both builds: scripts/build.sh and scripts/powerpc/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/build
ppc=$root/build-powerpc
cache=${KORVANE_PPC_CACHE:-$root/.cache/powerpc}
qemu=$cache/qemu/usr/bin/qemu-ppc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0 failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }

# 1. The swap's loop runs on the vector unit.
powerpc-linux-gnu-objdump -d --no-show-raw-insn "$ppc/mp3.encoder" >"$work/plugin.s"
body=$(awk '/<_Z15SwapSampleBytesPhj>:/ {on = 1; next} on && /^$/ {exit} on' "$work/plugin.s")
missing=""
for instruction in lvx vslw vsrw vand vor stvx; do
  grep -qw "$instruction" <<<"$body" || missing="$missing $instruction"
done
[ -n "$body" ] && [ -z "$missing" ] && pass "SwapSampleBytes uses lvx vslw vsrw vand vor stvx" ||
  fail "SwapSampleBytes lacks AltiVec instructions:${missing:- (function not found)}"

# 2. The processor test: a G4 (7400) is accepted, a G3 (750) refused.
run_on() { "$qemu" -cpu "$1" -L /usr/powerpc-linux-gnu "$ppc/korvane.powerpc" info --plugin "$ppc/mp3.encoder"; }
if run_on 7400 >"$work/g4.out" 2>&1; then pass "InitEncoder accepts a 7400"; else fail "a 7400 is refused: $(cat "$work/g4.out")"; fi
if run_on 750 >"$work/g3.out" 2>&1; then
  fail "a 750 is accepted"
elif grep -q "the plug-in refused to initialise" "$work/g3.out"; then
  pass "InitEncoder refuses a 750: $(cat "$work/g3.out")"
else
  fail "a 750 fails otherwise: $(cat "$work/g3.out")"
fi

# 3. Native and emulated encodes of one track are the same bytes, and decode to its length.
"$native/make-signal" "$work/track.wav" --seconds 4
frames=$((4 * 44100))
printf '[{"name": "Quality", "Target": 1, "Quality": 2}, {"name": "Mono", "Mono": true, "Engine": 2}]\n' \
  >"$work/profiles.json"
check_encode() {
  local name=$1
  shift
  "$native/korvane" encode "$work/track.wav" -o "$work/$name.x86.mp3" "$@" >/dev/null
  "$ppc/korvane" encode "$work/track.wav" -o "$work/$name.ppc.mp3" "$@" >/dev/null
  if ! cmp -s "$work/$name.x86.mp3" "$work/$name.ppc.mp3"; then
    fail "$name: the PowerPC MP3 differs from the native one"
    return
  fi
  local length
  length=$("$native/mp3-length" "$work/$name.ppc.mp3")
  local decoded=${length%% *} rest=${length#* }
  local rate=${rest%% *}
  # A stream that LAME resamples keeps the track's duration in its own rate.
  if [ "$decoded" -eq $((frames * rate / 44100)) ]; then
    pass "$name: identical bytes ($(stat -c %s "$work/$name.ppc.mp3") bytes), $decoded frames at $rate Hz"
  else
    fail "$name: decodes to $decoded frames at $rate Hz, not the input's $frames at 44100 Hz"
  fi
}
check_encode default --artist Korvane --title "A slow chord"
check_encode index-3 --profile-index 3
check_encode quality --profile Quality --profiles "$work/profiles.json"
check_encode mono --profile Mono --profiles "$work/profiles.json"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
