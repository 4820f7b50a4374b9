#!/usr/bin/env bash
# Builds GoogleTest and GoogleMock from Debian's sources (/usr/src/googletest) with the Windows
# cross toolchain and installs them into FOLDER/install; prints that folder. Built once per
# build folder: a finished install is used as it is.
# Usage: scripts/build-windows-gtest.sh FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$1"
install="$folder/install"
if [ ! -f "$install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$folder/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$install" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$folder/build" >&2
  cmake --install "$folder/build" >/dev/null
fi
echo "$install"
