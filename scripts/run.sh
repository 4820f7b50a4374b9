#!/usr/bin/env bash
# Builds Korvane and converts the bundled examples with korvane-convert.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
out="$build/examples-out"
mkdir -p "$out"
status=0
for f in "$root"/examples/*.fmc; do
  name="$(basename "${f%.*}")"
  "$build/src/cli/korvane-convert" --overwrite "$f" -o "$out/$name.dxf" || status=1
done
echo
echo "The DXF files of the examples are in $out"
exit $status
