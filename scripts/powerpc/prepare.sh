#!/usr/bin/env bash
# Prepares the powerpc (G4, AltiVec) cross build on Debian bookworm x86-64, as root:
#   - installs the cross compilers and the build tools;
#   - fetches qemu-user from bookworm-backports (bookworm's 7.2 stops inside the powerpc libm's sin/cos)
#     through a private apt configuration and unpacks it into the cache, installing nothing;
#   - cross-builds from Debian's source packages what Debian ships no powerpc package of (LAME, zlib,
#     libelf, libsndfile with FLAC, Ogg, Vorbis and Opus, libmpg123) and GoogleTest from
#     /usr/src/googletest, all static, into a prefix; the JSON headers come from their arch-all package.
# Everything lands in $KORVANE_PPC_CACHE (default: .cache/powerpc in the work tree). A step whose stamp
# matches its recipe is skipped, so a second run only checks. --refresh asks apt again for newer
# source versions and qemu-user. Prints how long each step took on stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${KORVANE_PPC_CACHE:-$root/.cache/powerpc}
refresh=0
[ "${1:-}" = "--refresh" ] && refresh=1

host=powerpc-linux-gnu
prefix=$cache/prefix
stamps=$cache/stamps
jobs=$(nproc)
# configure scripts look for their dependencies in the prefix only.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# LAME's flags are the ones that make it write the same bytes as Debian's x86-64 libmp3lame; it runs
# only inside the plug-in, on a G4. The host's libraries must run on a G3 (750) as well, where the
# plug-in is to refuse rather than the host to crash.
lame_cflags="-O3 -mcpu=7400 -ffp-contract=off"
c_flags="-O2 -mcpu=750 -ffp-contract=off"

log() { echo "powerpc: $*" >&2; }

# step NAME KEY COMMAND...: runs COMMAND unless the stamp of NAME holds KEY; times it.
step() {
  local name=$1 key=$2
  shift 2
  if [ "$(cat "$stamps/$name" 2>/dev/null)" = "$key" ]; then
    return 0
  fi
  local start=$SECONDS
  rm -f "$stamps/$name"
  "$@"
  mkdir -p "$stamps"
  echo "$key" > "$stamps/$name"
  log "$name: $((SECONDS - start)) s"
}

# --- Debian packages on this machine --------------------------------------------------------------
source "$root/scripts/packages.sh"

# --- private apt configuration ----------------------------------------------------------------------
aptdir=$cache/apt
apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$aptdir/sources"
             -o Dir::State::Lists="$aptdir/lists" -o Dir::Cache="$aptdir/cache"
             -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts=/dev/null
             -o APT::Sandbox::User=root)

# The system's own Debian site, so a mirror configured there is used here too. Sources come from
# bookworm and bookworm-updates, where the native packages come from; point releases carry the
# security fixes into bookworm.
site_of() {
  apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(SITE)' |
    awk -v r="$1" '$1 == "deb" && $2 == r { print $3; exit }'
}

write_sources() {
  local debian keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  debian=$(site_of bookworm)
  debian=${debian:-http://deb.debian.org/debian}
  mkdir -p "$aptdir/sources" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  cat > "$aptdir/sources/korvane-powerpc.sources.new" <<EOF
Types: deb
URIs: $debian
Suites: bookworm-backports
Components: main
Signed-By: $keyring

Types: deb deb-src
URIs: $debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring
EOF
  mv "$aptdir/sources/korvane-powerpc.sources.new" "$aptdir/sources/korvane-powerpc.sources"
}

# Once per run; the keys are computed in subshells, hence the file.
private_update() {
  [ "$(cat "$aptdir/updated-by" 2>/dev/null)" = "$$" ] && return 0
  local start=$SECONDS
  write_sources
  apt-get "${apt_private[@]}" update -q >&2
  echo "$$" > "$aptdir/updated-by"
  log "private apt lists: $((SECONDS - start)) s"
}

# source_version SOURCE-PACKAGE: the version apt-get source would fetch, from its .dsc's name.
source_version() {
  apt-get "${apt_private[@]}" source -q --print-uris "$1" 2>/dev/null |
    awk "/^'/ && \$2 ~ /\\.dsc\$/ { sub(/^[^_]*_/, \"\", \$2); sub(/\\.dsc\$/, \"\", \$2); print \$2 }"
}

# key_for NAME RECIPE: the stamp key; the package version comes from apt with --refresh or on a first run.
key_for() {
  local name=$1 recipe=$2 old
  old=$(cat "$stamps/$name" 2>/dev/null || true)
  if [ "$refresh" -eq 0 ] && [ "${old#*|}" = "$recipe" ]; then
    echo "$old"
    return 0
  fi
  private_update
  echo "$(source_version "$name")|$recipe"
}

# fetch_source PACKAGE: unpacks Debian's source (with its patches) into $cache/src/PACKAGE. apt checks
# each file it fetches against the signed Sources index. Some mirrors lack the upstream signatures
# (.asc) listed in a .dsc: without one, dpkg-source is told not to look for it.
fetch_source() (
  local package=$1 file missing=()
  rm -rf "$cache/src/$package"
  mkdir -p "$cache/src/$package"
  cd "$cache/src/$package"
  apt-get "${apt_private[@]}" source -q --download-only "$package" >&2 || true
  for file in $(apt-get "${apt_private[@]}" source -q --print-uris "$package" | awk "/^'/ { print \$2 }"); do
    [ -f "$file" ] || missing+=("$file")
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    dpkg-source -x ./*.dsc >&2
  elif printf '%s\n' "${missing[@]}" | grep -qv '\.asc$'; then
    log "cannot fetch the source of $package: ${missing[*]}"
    exit 1
  else
    log "$package: the mirror has no ${missing[*]}; unpacking what apt checked"
    dpkg-source --no-check -x ./*.dsc >&2
  fi
)
source_dir() {
  find "$cache/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# --- qemu-user and the JSON headers, unpacked --------------------------------------------------------
unpack_deb() {  # unpack_deb PACKAGE[/SUITE] DIR
  local package=$1 dir=$2 work
  work=$(mktemp -d)
  (cd "$work" && apt-get "${apt_private[@]}" download -q "$package" >&2)
  rm -rf "$dir"
  mkdir -p "$dir"
  dpkg -x "$work"/*.deb "$dir"
  rm -rf "$work"
}

# Only qemu-ppc is kept of the package's emulators (statically linked).
unpack_qemu() {
  unpack_deb qemu-user/bookworm-backports "$cache/qemu"
  find "$cache/qemu" -mindepth 1 -maxdepth 1 ! -name usr -exec rm -rf {} +
  find "$cache/qemu/usr" -mindepth 1 -maxdepth 1 ! -name bin -exec rm -rf {} +
  find "$cache/qemu/usr/bin" -mindepth 1 ! -name qemu-ppc -delete
  "$cache/qemu/usr/bin/qemu-ppc" --version >&2
}

deb_key() {  # deb_key NAME PACKAGE[/SUITE]
  local name=$1 package=$2 old
  old=$(cat "$stamps/$name" 2>/dev/null || true)
  if [ "$refresh" -eq 0 ] && [ -n "$old" ]; then
    echo "$old"
    return 0
  fi
  private_update
  apt-get "${apt_private[@]}" download --print-uris "$package" 2>/dev/null | awk '{ print $2; exit }'
}

# --- the libraries ----------------------------------------------------------------------------------
# autotools_library PACKAGE CONFIGURE-OPTIONS...: a static library from Debian's source of PACKAGE.
autotools_library() (
  local package=$1
  shift
  fetch_source "$package"
  cd "$(source_dir "$package")"
  ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared --with-pic CFLAGS="$c_flags" "$@" >&2
  make -j"$jobs" >&2
  make install >&2
)

# cross_cmake SOURCE-DIR OPTIONS...: builds and installs a CMake project with the project's toolchain file.
cross_cmake() {
  local source=$1 build=$cache/build/$(basename "$1")
  shift
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/powerpc-linux-gnu.cmake" \
    -DKORVANE_PPC_CACHE="$cache" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >&2
  ninja -C "$build" install >&2
  rm -rf "$build"
}

build_lame() (
  fetch_source lame
  cd "$(source_dir lame)"
  ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared --with-pic --disable-frontend \
    CFLAGS="$lame_cflags" >&2
  make -j"$jobs" >&2
  make install >&2
  # Debian's patch adds lame.pc.in but the shipped configure predates it; config.status fills it in.
  ./config.status --file=libmp3lame/lame.pc:libmp3lame/lame.pc.in >&2
  install -D -m 644 libmp3lame/lame.pc "$prefix/lib/pkgconfig/lame.pc"
  # One object, so that LAME's calls to itself stay inside it as in Debian's shared library: a
  # test's --wrap of a LAME function then sees the plug-in's calls only.
  $host-ld -r --whole-archive "$prefix/lib/libmp3lame.a" -o lame.o
  rm -f "$prefix/lib/libmp3lame.a" "$prefix/lib/libmp3lame.la"
  $host-ar rcs "$prefix/lib/libmp3lame.a" lame.o
)

build_zlib() (
  fetch_source zlib
  cd "$(source_dir zlib)"
  CHOST=$host CFLAGS="$c_flags -fPIC" ./configure --static --prefix="$prefix" >&2
  make -j"$jobs" libz.a >&2
  make install >&2
)

build_elfutils() (
  fetch_source elfutils
  cd "$(source_dir elfutils)"
  # Only libelf: the host reads the plug-in's symbol table with it.
  ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared --with-pic \
    --disable-debuginfod --disable-libdebuginfod --disable-nls --without-bzlib --without-lzma --without-zstd \
    CFLAGS="$c_flags" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" >&2
  make -j"$jobs" -C lib >&2
  make -j"$jobs" -C libelf >&2
  make -C libelf install >&2
  make -C config install-pkgconfigDATA >&2
  # elfutils always builds the shared libelf too; the linker must take the static one.
  rm -f "$prefix"/lib/libelf.so* "$prefix"/lib/libelf-*.so "$prefix/lib/pkgconfig/libdw.pc"
)

# FLAC, Ogg Vorbis and Opus for libsndfile, which takes the four codecs or none.
build_libogg() (
  autotools_library libogg
)
build_libvorbis() (
  autotools_library libvorbis --disable-oggtest --disable-docs --disable-examples
)
build_flac() (
  # Debian's patches touch Makefile.am files, which would need automake: its CMake build instead.
  fetch_source flac
  cross_cmake "$(source_dir flac)" -DBUILD_SHARED_LIBS=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON
)
build_opus() (
  autotools_library opus --disable-doc --disable-extra-programs
)

build_libsndfile() (
  fetch_source libsndfile
  cross_cmake "$(source_dir libsndfile)" -DBUILD_SHARED_LIBS=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DINSTALL_PKGCONFIG_MODULE=ON
  grep -q '^Requires.private:.*flac' "$prefix/lib/pkgconfig/sndfile.pc" || { log "libsndfile found no codecs"; exit 1; }
)

build_mpg123() (
  # The tests only decode: the plain C decoder, no sound output.
  autotools_library mpg123 --with-cpu=generic_fpu --with-audio=dummy --enable-modules=no --enable-network=no
)

build_googletest() (
  cross_cmake /usr/src/googletest -DBUILD_GMOCK=ON
)

# pkg-config describes shared libraries by default; this prefix has only static ones, so each .pc file
# names the libraries that its static library needs in its ordinary fields.
flatten_pkgconfig() {
  local pc
  for pc in "$prefix"/lib/pkgconfig/*.pc; do
    awk '
      /^Libs:/ { libs = $0; next }
      /^Libs\.private:/ { sub(/^Libs\.private:/, ""); private = private $0; next }
      /^Requires:/ { req = $0; next }
      /^Requires\.private:/ { sub(/^Requires\.private:/, ""); rprivate = rprivate $0; next }
      { print }
      END {
        if (libs != "" || private != "") print (libs != "" ? libs : "Libs:") private
        if (req != "" || rprivate != "") print (req != "" ? req : "Requires:") rprivate
      }' "$pc" > "$pc.new"
    mv "$pc.new" "$pc"
  done
}

libraries=(lame zlib elfutils libogg libvorbis flac opus libsndfile mpg123 googletest)

# stamps_of NAME...: a short digest of the stamps of NAMEs, so that a step is redone after them.
stamps_of() {
  local name
  for name in "$@"; do cat "$stamps/$name"; done | md5sum | cut -c1-12
}

main() {
  local total=$SECONDS
  install_packages "${powerpc_packages[@]}"
  mkdir -p "$cache" "$stamps"
  step qemu "$(deb_key qemu qemu-user/bookworm-backports)" unpack_qemu
  step json "$(deb_key json nlohmann-json3-dev)" unpack_deb nlohmann-json3-dev "$cache/json"
  # Each library's stamp ends in its recipe; change the recipe and the library is rebuilt.
  local toolchain
  toolchain=$(md5sum < "$root/cmake/powerpc-linux-gnu.cmake" | cut -c1-12)
  step lame "$(key_for lame "3 $lame_cflags")" build_lame
  step zlib "$(key_for zlib "1 $c_flags")" build_zlib
  step elfutils "$(key_for elfutils "2 $c_flags $(stamps_of zlib)")" build_elfutils
  step libogg "$(key_for libogg "1 $c_flags")" build_libogg
  step libvorbis "$(key_for libvorbis "1 $c_flags $(stamps_of libogg)")" build_libvorbis
  step flac "$(key_for flac "2 $toolchain $(stamps_of libogg)")" build_flac
  step opus "$(key_for opus "1 $c_flags")" build_opus
  step libsndfile "$(key_for libsndfile "2 $toolchain $(stamps_of libogg libvorbis flac opus)")" build_libsndfile
  step mpg123 "$(key_for mpg123 "2 $c_flags")" build_mpg123
  step googletest "$(dpkg-query -W -f='${Version}' googletest)|1 $toolchain" build_googletest
  step pkgconfig "$(stamps_of "${libraries[@]}")" flatten_pkgconfig
  rm -rf "$cache/src" "$cache/build"
  log "ready in $((SECONDS - total)) s: $cache"
}

main
