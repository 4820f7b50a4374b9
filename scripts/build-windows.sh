#!/usr/bin/env bash
# Cross-builds korvane-convert.exe and the desktop program korvane.exe for 64-bit Windows with
# Debian's MinGW-w64 compiler, linked statically (no DLL to ship), packs them with a short README
# and the licence into the portable korvane-<version>-windows-x64.zip, and builds the installer
# korvane-<version>-x64.msi (scripts/build-msi.sh), both in the build folder.
# The build folder is $KORVANE_WINDOWS_BUILD_DIR (default build-windows/); further arguments go
# to cmake. KORVANE_WINDOWS_TESTS=1 builds the test programs too (for scripts/ci-extra.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
"$root/scripts/ensure-packages.sh" windows

tests=OFF
# dxflib for the drawing model, from Debian's source package.
extra=(-DKORVANE_DXFLIB_PREFIX="$("$root/scripts/build-windows-dxflib.sh" "$build/dxflib")")
if [ "${KORVANE_WINDOWS_TESTS:-0}" = 1 ]; then
  tests=ON
  extra+=(-DGTest_DIR="$("$root/scripts/build-windows-gtest.sh" "$build/googletest")/lib/cmake/GTest")
fi
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_BENCH=OFF -DKORVANE_BUILD_TESTS="$tests" \
  "${extra[@]}" "$@" >/dev/null
cmake --build "$build"

exe="$build/src/cli/korvane-convert.exe"
desktop="$build/src/win32/korvane.exe"
# Only DLLs that every Windows has may be imported; the desktop program also uses the common
# controls, dialogs, GDI and the shell's COM.
system_dlls='kernel32|msvcrt|ucrtbase|api-ms-win-.*|advapi32|user32|ws2_32|shell32|bcrypt|ntdll'
check_imports() {
  local program="$1" allowed="$2" imports
  imports="$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }')"
  if grep -viE "^($allowed)\.dll$" <<<"$imports"; then
    echo "$(basename "$program") imports a DLL that Windows does not bring (above)" >&2
    exit 1
  fi
}
check_imports "$exe" "$system_dlls"
check_imports "$desktop" "$system_dlls|comctl32|comdlg32|gdi32|ole32|uxtheme"

version="$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
package="$build/korvane-$version-windows-x64"
rm -rf "$package" "$package.zip"
mkdir -p "$package"
cp "$exe" "$desktop" "$package/"
# Windows' own editor wants CR LF.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$package/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$package/LICENSE.txt"
(cd "$build" && zip -q -r "$(basename "$package").zip" "$(basename "$package")")
echo "$package.zip"
KORVANE_WINDOWS_BUILD_DIR="$build" "$root/scripts/build-msi.sh"
