#!/usr/bin/env bash
# Installs what is missing, builds, and encodes a generated 30-second track through the plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
dir=$("$root/scripts/build.sh")
mkdir -p "$dir/demo"
"$dir/make-signal" "$dir/demo/track.wav" --seconds 30
"$dir/korvane" encode "$dir/demo/track.wav" -o "$dir/demo/track.mp3" \
  --artist "Korvane" --album "Test Signals" --title "A slow chord" --year 2026 --track 1
