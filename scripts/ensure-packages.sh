#!/usr/bin/env bash
# Makes sure the Debian packages that Korvane builds and tests with are installed.
# As root it installs what is missing; otherwise it prints the apt-get line and fails.
# Usage: scripts/ensure-packages.sh [windows]
#   windows: only what the Windows build and its tests under Wine need (scripts/build-windows.sh)
# Besides the packages, the German locale de_DE.UTF-8, in which a test checks that the date text
# follows the user's time locale.
set -euo pipefail

# The MinGW-w64 cross compiler with POSIX threads, Wine to run the tests, zip for the download
# and unzip to try it, dpkg-dev for `apt-get source` of dxflib (built for Windows from Debian's
# sources), Xvfb for the tests that create windows, wixl for the installer and msitools to read
# it back, ImageMagick for the program's icon.
windows_packages=(
  g++-mingw-w64-x86-64-posix wine64 zip unzip cmake ninja-build googletest
  libcli11-dev nlohmann-json3-dev dpkg-dev xvfb xauth wixl msitools imagemagick
)

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev libdxflib-dev qt6-translations-l10n poppler-utils
  libcli11-dev nlohmann-json3-dev
  python3 python3-ezdxf python3-yaml locales
  slurmctld slurmd slurm-client munge jq
  clang-14 clang-format-14 libclang-rt-14-dev libfuzzer-14-dev valgrind
  hyperfine xvfb xauth imagemagick time
  dpkg-dev lintian help2man systemd man-db librsvg2-bin desktop-file-utils shared-mime-info
)

if [ "${1:-}" = windows ]; then
  packages=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

if [ "${1:-}" != windows ] && ! locale -a | grep -qix 'de_DE\.utf-\?8'; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Generating the locale de_DE.UTF-8"
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
  else
    # Only one test needs it, and it skips itself without: no reason to stop a user's build.
    echo "The locale de_DE.UTF-8 is missing; one test will skip. Generate it with:" >&2
    echo "  sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8" >&2
  fi
fi
