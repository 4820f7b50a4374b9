#!/usr/bin/env bash
# Takes the README's picture of the Win32 program's main window under Wine and Xvfb:
# docs/windows-main-window.png, the main window after a batch run over the examples (the
# preview's is scripts/windows-preview-screenshot.sh's). Needs a Windows test build
# (KORVANE_WINDOWS_TESTS=1 scripts/build-windows.sh) in $KORVANE_WINDOWS_BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
work="$(mktemp -d)"
# Wine's server writes its configuration when it ends: it goes before the folder does.
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w; rm -rf "$work"' EXIT
# A Wine configuration of its own, in which Wine draws the window frames itself (Xvfb has no
# window manager) at 96 dots per inch.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null
# A new configuration is finished by Wine's start-up programs in the background; windows made
# before they end may not come up.
"$wineserver" -w
xvfb-run -a -s "-screen 0 1280x1024x24" "$wine" "$build/tests/win32/win32_screenshot_driver.exe" \
  "Z:${root//\//\\}\\examples" "Z:${work//\//\\}"
for name in windows-main-window; do
  convert "$work/$name.bmp" "$root/docs/$name.png"
  echo "docs/$name.png"
done
