#!/usr/bin/env bash
# Checks a built Debian package without installing it. Unpacked into a temporary root: its file
# list and control fields, lintian, the desktop entry and the file types, the examples converted
# by the unpacked korvane-convert (byte for byte as the tested build converts them), and the
# unpacked desktop program started with temporary per-user folders, where its run log must land.
# Usage: scripts/check-package.sh PACKAGE.deb TESTED_BUILD_DIR
set -euo pipefail
deb="$(realpath "$1")"
tested="$(realpath "$2")"
work="$(mktemp -d)"
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
root="$work/root"
fail() {
  echo "package check FAILED: $*" >&2
  exit 1
}

echo "== unpack $(basename "$deb")"
dpkg-deb -x "$deb" "$root"

echo "== file list"
expected_files="usr/bin/korvane
usr/bin/korvane-convert
usr/bin/korvane-render
usr/lib/systemd/system/korvane-watch.service
usr/lib/systemd/user/korvane-watch.service
usr/lib/sysusers.d/korvane.conf
usr/share/applications/korvane.desktop
usr/share/doc/korvane/README.md
usr/share/doc/korvane/changelog.gz
usr/share/doc/korvane/copyright
usr/share/icons/hicolor/128x128/apps/korvane.png
usr/share/icons/hicolor/16x16/apps/korvane.png
usr/share/icons/hicolor/22x22/apps/korvane.png
usr/share/icons/hicolor/24x24/apps/korvane.png
usr/share/icons/hicolor/256x256/apps/korvane.png
usr/share/icons/hicolor/32x32/apps/korvane.png
usr/share/icons/hicolor/48x48/apps/korvane.png
usr/share/icons/hicolor/64x64/apps/korvane.png
usr/share/icons/hicolor/scalable/apps/korvane.svg
usr/share/korvane/examples/flansch.fmc
usr/share/korvane/examples/kontur_mit_cam.fmc
usr/share/korvane/examples/punkte_und_kreise.fmc
usr/share/korvane/watch.conf
usr/share/man/man1/korvane-convert.1.gz
usr/share/man/man1/korvane-render.1.gz
usr/share/man/man1/korvane.1.gz
usr/share/mime/packages/korvane.xml
usr/share/thumbnailers/korvane.thumbnailer"
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
diff -u <(printf '%s\n' "$expected_files" | LC_ALL=C sort) "$work/files" ||
  fail "the file list differs (- expected, + in the package)"
for size in 16 22 24 32 48 64 128 256; do
  identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/korvane.png" |
    grep -qx "${size}x$size" || fail "the ${size}x$size icon has another size"
done

echo "== control fields"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "korvane_${version}_amd64.deb" ] || fail "file name $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"

echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

echo "== hot-folder service units"
# systemd-analyze checks that the command exists and the man page opens: both come from the
# unpacked package, so each unit is verified as a copy naming the unpacked program. Any
# warning fails too, though systemd-analyze itself ends with 0 then.
mkdir -p "$work/units/system" "$work/units/user" "$work/runtime"
chmod 700 "$work/runtime"
for scope in system user; do
  unit="$root/usr/lib/systemd/$scope/korvane-watch.service"
  grep -qx 'Type=notify' "$unit" || fail "the $scope unit is no notify service"
  grep -qx 'ExecStart=/usr/bin/korvane-convert --watch --config .*watch.conf' "$unit" ||
    fail "the $scope unit starts another command"
  sed "s|/usr/bin/korvane-convert|$root/usr/bin/korvane-convert|" "$unit" \
    >"$work/units/$scope/korvane-watch.service"
  flag=--system
  [ "$scope" = user ] && flag=--user
  verified="$(XDG_RUNTIME_DIR="$work/runtime" MANPATH="$root/usr/share/man" \
    systemd-analyze "$flag" verify "$work/units/$scope/korvane-watch.service" 2>&1)" ||
    fail "systemd-analyze verify, $scope unit: $verified"
  [ -z "$verified" ] || fail "systemd-analyze verify, $scope unit: $verified"
done
dpkg-deb -e "$deb" "$work/control"
grep -q 'systemd-sysusers korvane.conf' "$work/control/postinst" || fail "postinst makes no user"
mkdir -p "$work/sysroot/etc"
systemd-sysusers --root="$work/sysroot" "$root/usr/lib/sysusers.d/korvane.conf" >/dev/null 2>&1 ||
  fail "systemd-sysusers refuses korvane.conf"
grep -q '^korvane:x:[0-9]*:[0-9]*:.*:/usr/sbin/nologin$' "$work/sysroot/etc/passwd" ||
  fail "korvane.conf makes no system user korvane"
if grep -rq 'systemctl\|deb-systemd-helper' "$work/control"; then
  fail "the package enables or starts a unit"
fi
echo "both units verified, the system user made by postinst, nothing enabled"

echo "== desktop entry and file types"
desktop-file-validate "$root/usr/share/applications/korvane.desktop" || fail "desktop entry"
mkdir -p "$work/mime/packages"
cp "$root/usr/share/mime/packages/korvane.xml" "$work/mime/packages/"
XDG_DATA_DIRS="$work" update-mime-database "$work/mime"
for pair in application/x-fmc-drawing:fmc application/x-korvane-job-list:krv; do
  type="${pair%%:*}"
  grep -q ":$type:\*\.${pair##*:}$" "$work/mime/globs2" || fail "no glob for $type"
  grep -q "^MimeType=.*$type;" "$root/usr/share/applications/korvane.desktop" ||
    fail "the desktop entry does not open $type"
done

echo "== korvane-convert from the package on the examples"
mkdir "$work/converted" "$work/expected"
cp "$root"/usr/share/korvane/examples/*.fmc "$work/converted/"
cp "$root"/usr/share/korvane/examples/*.fmc "$work/expected/"
"$root/usr/bin/korvane-convert" --no-progress "$work/converted" >"$work/converted.txt" ||
  fail "korvane-convert from the package: exit $?"
"$tested/src/cli/korvane-convert" --no-progress "$work/expected" >/dev/null
count=0
for expected in "$work"/expected/*.dxf; do
  cmp "$expected" "$work/converted/$(basename "$expected")" || fail "$(basename "$expected") differs"
  count=$((count + 1))
done
[ "$count" -eq 3 ] || fail "$count targets instead of 3"
echo "$count targets, each equal to the tested build's"

echo "== thumbnails as a file manager asks for them"
thumbnailer="$root/usr/share/thumbnailers/korvane.thumbnailer"
grep -q '^MimeType=.*application/x-fmc-drawing;' "$thumbnailer" || fail "the thumbnailer misses FMC"
exec_line="$(sed -n 's/^Exec=//p' "$thumbnailer")"
[ "$exec_line" = "korvane-render --thumbnail -s %s %i %o" ] || fail "thumbnailer Exec: $exec_line"
for size in 128 256 512 1024; do
  # A file manager starts it without a display; the output file it names exists already.
  : >"$work/thumb.png"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/korvane-render" \
    --thumbnail -s "$size" "$root/usr/share/korvane/examples/flansch.fmc" "$work/thumb.png" ||
    fail "no $size-pixel thumbnail: exit $?"
  longest="$(identify -format '%[fx:max(w,h)]' "$work/thumb.png")"
  [ "$longest" = "$size" ] || fail "the $size-pixel thumbnail is $longest pixels"
done
: >"$work/broken.fmc"
if "$root/usr/bin/korvane-render" --thumbnail -s 128 "$work/broken.fmc" "$work/none.png" 2>/dev/null ||
  [ -e "$work/none.png" ]; then
  fail "a source that cannot be drawn gave a thumbnail"
fi
echo "thumbnails of 128 to 1024 pixels; none for a broken source"

echo "== desktop program from the package, per-user folders"
(cd "$root" && find . | LC_ALL=C sort) >"$work/tree-before"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/korvane" >"$work/korvane.out" 2>&1 &
pid=$!
log="$work/state/korvane/korvane.log"
# The start entry is whole once its four lines are there.
for _ in $(seq 600); do
  [ "$(cat "$log" 2>/dev/null | wc -l)" -ge 4 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || fail "the desktop program ended by itself: $(cat "$work/korvane.out")"
wait "$pid" 2>/dev/null || true
pid=
[ -f "$log" ] || fail "no run log in \$XDG_STATE_HOME/korvane"
sed -n 1p "$log" | grep -q ' Neustart:'$'\r''$' || fail "the log does not begin with its start entry"
[ "$(sed -n 2p "$log")" = "$root/usr/bin/korvane"$'\r' ] || fail "the log names another program"
(cd "$root" && find . | LC_ALL=C sort) >"$work/tree-after"
diff -u "$work/tree-before" "$work/tree-after" || fail "the program wrote into its own tree"
[ -z "$(find "$work/config" -type f 2>/dev/null)" ] || fail "settings written at start"
echo "run log in \$XDG_STATE_HOME/korvane, nothing beside the program"
