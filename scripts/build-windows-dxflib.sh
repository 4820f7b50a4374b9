#!/usr/bin/env bash
# Builds dxflib for Windows from Debian's source package: fetches it with `apt-get source`
# through an apt configuration of its own inside FOLDER (a deb-src line for the machine's Debian
# release, its own lists and cache, so that the system's apt setup is left as it is), applies
# Debian's patches as dpkg-source does, cross-compiles the library with MinGW-w64 and installs
# headers and static library into FOLDER/install; prints that folder. The source version is the
# one the Linux build links (libdxflib-dev's), so that both builds read DXF alike. Built once
# per build folder and source version: a finished install of that version is used as it is.
# Usage: scripts/build-windows-dxflib.sh FOLDER
set -euo pipefail
folder="$(mkdir -p "$1" && cd "$1" && pwd)"
install="$folder/install"
package=dxflib
version="$(dpkg-query -W -f='${source:Version}' libdxflib-dev 2>/dev/null || true)"
[ -n "$version" ] && package="dxflib=$version"
if [ "$(cat "$install/.complete" 2>/dev/null)" = "$package" ]; then
  echo "$install"
  exit 0
fi

# The machine's Debian mirror and release, read from its own sources.
# shellcheck disable=SC1091
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
mirror="$(sed -n 's/^URIs: *\(.*\/debian\)\/\?$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)"
mirror="${mirror:-http://deb.debian.org/debian}"
apt="$folder/apt"
rm -rf "$apt" "$folder/source"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$folder/source"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
  >"$apt/sources.list"
apt_options=(
  -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
  # The files land in folders of this build, which apt's unprivileged download user may not
  # be able to write.
  -o APT::Sandbox::User="$(id -un)"
)
apt-get "${apt_options[@]}" -qq update >&2
(cd "$folder/source" && apt-get "${apt_options[@]}" -qq source "$package" >&2)
source_dir="$(find "$folder/source" -mindepth 1 -maxdepth 1 -type d -name 'dxflib-*' | head -n 1)"
[ -f "$source_dir/src/dl_dxf.cpp" ] || {
  echo "apt-get source $package gave no dxflib sources in $folder/source" >&2
  exit 1
}

# The library is two sources; Debian's autotools build adds nothing a static archive needs.
objects="$folder/objects"
rm -rf "$objects" "$install"
mkdir -p "$objects" "$install/include/dxflib" "$install/lib"
for name in dl_dxf dl_writer_ascii; do
  x86_64-w64-mingw32-g++-posix -O2 -std=gnu++17 -w -c "$source_dir/src/$name.cpp" \
    -o "$objects/$name.o"
done
x86_64-w64-mingw32-ar rcs "$install/lib/libdxflib.a" "$objects"/*.o
cp "$source_dir"/src/*.h "$install/include/dxflib/"
echo "$package" >"$install/.complete"
echo "$install"
