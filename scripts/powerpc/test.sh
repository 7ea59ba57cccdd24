#!/usr/bin/env bash
# Prepares what is missing (as root), builds for powerpc and runs every test under the emulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/powerpc/prepare.sh"
dir=$("$root/scripts/powerpc/build.sh")
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
