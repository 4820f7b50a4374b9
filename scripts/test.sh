#!/usr/bin/env bash
# Builds Korvane and runs every test, then the extra stages of scripts/ci-extra.sh (layout,
# sanitizers, threads, fuzzing, valgrind, huge inputs). KORVANE_TEST_QUICK=1 skips the extra
# stages for local use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
# CI holds our code to no warnings at all; a user's build only shows them.
"$root/scripts/build.sh" -DKORVANE_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

if [ "${KORVANE_TEST_QUICK:-0}" != 1 ]; then
  "$root/scripts/ci-extra.sh"
fi
