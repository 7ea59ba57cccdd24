#!/usr/bin/env bash
# Configures and builds the project for powerpc into build-powerpc, with what scripts/powerpc/prepare.sh
# made. Prints the build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${KORVANE_PPC_CACHE:-$root/.cache/powerpc}
dir="$root/build-powerpc"
if [ ! -f "$cache/stamps/pkgconfig" ]; then
  echo "build.sh: nothing prepared in $cache: run scripts/powerpc/prepare.sh first" >&2
  exit 1
fi
# CMake keeps what pkg-config said: after prepare.sh rebuilt a library, configure afresh.
prefix_state=$(cat "$cache"/stamps/* | md5sum | cut -c1-12)
fresh=()
[ "$(cat "$dir/.korvane-prefix" 2>/dev/null)" = "$prefix_state" ] || fresh=(--fresh)
cmake "${fresh[@]}" -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/powerpc-linux-gnu.cmake" \
  -DKORVANE_PPC_CACHE="$cache" >&2
echo "$prefix_state" > "$dir/.korvane-prefix"
ninja -C "$dir" >&2
echo "$dir"
