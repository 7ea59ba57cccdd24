#!/usr/bin/env bash
# Configures and builds one variant: scripts/build.sh [--sanitize]. Prints the build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
options=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-sanitize"
  options+=(-DKORVANE_SANITIZE=ON)
fi
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >&2
ninja -C "$dir" >&2
echo "$dir"
