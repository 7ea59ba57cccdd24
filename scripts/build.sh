#!/usr/bin/env bash
# Configures and builds one variant and prints its build directory:
# scripts/build.sh [--sanitize | --release | --clang]
#   (none)      GCC, RelWithDebInfo, in build/
#   --sanitize  GCC with AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
#   --release   GCC at -O3 (Release), in build-release/
#   --clang     clang, RelWithDebInfo, in build-clang/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
options=()
case "${1:-}" in
  "") ;;
  --sanitize) dir="$root/build-sanitize"; options+=(-DKORVANE_SANITIZE=ON) ;;
  --release) dir="$root/build-release"; options+=(-DCMAKE_BUILD_TYPE=Release) ;;
  --clang) dir="$root/build-clang"; options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: scripts/build.sh [--sanitize | --release | --clang]" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >&2
ninja -C "$dir" >&2
echo "$dir"
