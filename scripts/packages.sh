# The Debian packages the project needs, and their installer; sourced by scripts/deps.sh and
# scripts/powerpc/prepare.sh.

# The native build, the tests, the proofs and the benchmark.
native_packages=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev
  libmp3lame-dev lame
  libelf-dev libsndfile1-dev libmpg123-dev nlohmann-json3-dev libncurses-dev tmux
  clang libclang-rt-14-dev valgrind util-linux
)
# The powerpc cross build (scripts/powerpc/prepare.sh).
powerpc_packages=(
  gcc-powerpc-linux-gnu g++-powerpc-linux-gnu dpkg-dev make cmake ninja-build pkg-config xz-utils googletest
)

# install_packages [--update] PACKAGE...: installs those that are missing with apt-get, as root or
# through sudo; --update asks apt for its lists even when none is missing.
install_packages() {
  local update=0
  if [ "${1:-}" = "--update" ]; then
    update=1
    shift
  fi
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ "${#missing[@]}" -eq 0 ] && [ "$update" -eq 0 ]; then
    return 0
  fi
  local sudo=() start=$SECONDS
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
  if [ "${#missing[@]}" -gt 0 ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
    echo "installed ${missing[*]}: $((SECONDS - start)) s" >&2
  fi
}
