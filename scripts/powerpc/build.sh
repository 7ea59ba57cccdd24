#!/usr/bin/env bash
# Configures and builds the project for powerpc into build-powerpc, with what scripts/powerpc/prepare.sh
# made. Prints the build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="$root/build-powerpc"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/powerpc-linux-gnu.cmake" >&2
ninja -C "$dir" >&2
echo "$dir"
