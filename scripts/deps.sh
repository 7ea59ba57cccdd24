#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmark need (as root, or through sudo).
# scripts/deps.sh [--update] [--powerpc]: --update asks apt for its lists even when nothing is
# missing; --powerpc adds what the powerpc cross build needs, so that one apt run installs all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

update=()
packages=("${native_packages[@]}")
for option in "$@"; do
  case $option in
    --update) update=(--update) ;;
    --powerpc) packages+=("${powerpc_packages[@]}") ;;
    *) echo "usage: scripts/deps.sh [--update] [--powerpc]" >&2; exit 2 ;;
  esac
done
install_packages "${update[@]}" "${packages[@]}"
