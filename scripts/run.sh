#!/usr/bin/env bash
# Builds Korvane and starts the desktop program; arguments are passed on ("debug" shows the
# debug panes).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
exec "$build/src/mainwindow/korvane" "$@"
