#!/usr/bin/env bash
# Builds Korvane and runs every test, then the extra stages of scripts/ci-extra.sh (layout,
# sanitizers, threads, fuzzing, valgrind, huge inputs, package, Slurm, Windows under Wine), with
# each step's time. KORVANE_TEST_QUICK=1 skips the extra stages for local use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"

# Runs a step and prints how long it took, like the extra stages do.
timed() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "======== $name: $((SECONDS - start)) s wall"
}

# CI holds our code to no warnings at all; a user's build only shows them.
# Line tables (-g1) are all that a failing test's backtrace needs; full debug information
# would cost a third of the compile time.
timed build "$root/scripts/build.sh" -DKORVANE_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
export QT_QPA_PLATFORM=offscreen
timed tests ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

if [ "${KORVANE_TEST_QUICK:-0}" != 1 ]; then
  timed "all extra stages" "$root/scripts/ci-extra.sh"
fi
echo "======== whole run: $SECONDS s wall"
