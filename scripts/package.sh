#!/usr/bin/env bash
# Builds Korvane in Release and makes the Debian package korvane_<version>_amd64.deb in
# build-release/ (or $KORVANE_RELEASE_BUILD_DIR); prints its path. Install it with
#   apt install ./build-release/korvane_*.deb
# Arguments are passed on to cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_RELEASE_BUILD_DIR:-$root/build-release}"
"$root/scripts/ensure-packages.sh"

# Debian's compiler and linker flags: stack protector, fortified functions, read-only
# relocations bound at start, and source paths that do not depend on this folder. Release keeps
# its own optimisation; the debug information would only be stripped again.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# The generated man page carries the date of the last commit, not of the build.
if epoch="$(git -C "$root" log -1 --format=%ct 2>/dev/null)"; then export SOURCE_DATE_EPOCH="$epoch"; fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
cmake --build "$build"
rm -f "$build"/korvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/korvane_*.deb
