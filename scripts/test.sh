#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: scripts/test.sh [--sanitize | --release | --clang]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
dir=$("$root/scripts/build.sh" "$@")
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
