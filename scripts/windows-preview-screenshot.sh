#!/usr/bin/env bash
# Takes the README's picture of the Windows program's preview (docs/windows-preview.png):
# examples/flansch.fmc converted by korvane-convert.exe, its preview opened by the preview driver
# under Wine, in a Wine desktop of its own on Xvfb, and the window cut out of the screen.
# Needs the Windows build with its tests (KORVANE_WINDOWS_TESTS=1 scripts/build-windows.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
out="${1:-$root/docs/windows-preview.png}"
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
wine_path() { printf 'Z:%s' "${1//\//\\}"; }

"$wine" "$build/src/cli/korvane-convert.exe" -q --target-mode folder \
  --target-dir "$(wine_path "$work")" "$(wine_path "$root/examples/flansch.fmc")"
cat >"$work/shoot.sh" <<SHOOT
#!/usr/bin/env bash
set -euo pipefail
"$wine" explorer /desktop=korvane,1100x760 "$build/tests/win32/win32_preview_driver.exe" \
  "$(wine_path "$work/flansch.dxf")" 8000 >"$work/place.txt" &
# Time for Wine to start its desktop and the window to be drawn.
sleep 6
import -window root "$work/screen.png"
wait
SHOOT
chmod +x "$work/shoot.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/shoot.sh" 2>/dev/null
place="$(tr -d '\r' <"$work/place.txt")"
convert "$work/screen.png" -crop "$place" +repage "$out"
echo "$out ($place)"
