#!/usr/bin/env bash
# Builds the Windows installer korvane-<version>-x64.msi with wixl (packaging/windows/korvane.wxs)
# from the programs that scripts/build-windows.sh built into the Windows build folder
# ($KORVANE_WINDOWS_BUILD_DIR, default build-windows/), and prints its path: korvane.exe with
# its Start-menu entry and file types, korvane-convert.exe, README.txt and LICENSE.txt.
# KORVANE_MSI_VERSION gives another version than CMakeLists.txt's (the install tests build an
# older one to upgrade from).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"

# The installer's fixed UpgradeCode, which also seeds the product code of each version.
upgrade_code=52D60797-5D6B-40A4-AD0A-F6E8F692B8C6

# A name-based UUID (version 5): the SHA-1 of the namespace's 16 bytes and the name.
uuid5() {
  local namespace="${1//-/}" hash variant
  hash="$({
    printf "$(sed 's/../\\x&/g' <<<"$namespace")"
    printf '%s' "$2"
  } | sha1sum | cut -c1-32)"
  variant=$(((0x${hash:16:1} & 0x3) | 0x8))
  printf '%s-%s-5%s-%x%s-%s\n' "${hash:0:8}" "${hash:8:4}" "${hash:13:3}" "$variant" \
    "${hash:17:3}" "${hash:20:12}" | tr a-f A-F
}

version="${KORVANE_MSI_VERSION:-$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}"
# Windows Installer compares three parts.
msi_version="$version"
while [ "$(tr -cd . <<<"$msi_version" | wc -c)" -lt 2 ]; do msi_version="$msi_version.0"; done

stage="$build/msi-stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/src/cli/korvane-convert.exe" "$build/src/win32/korvane.exe" "$stage/"
defines=(-D "Version=$msi_version" -D "ProductCode=$(uuid5 "$upgrade_code" "Korvane $msi_version")")
# Windows' own editor wants CR LF.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"

msi="$build/korvane-$version-x64.msi"
rm -f "$msi"
# wixl finds the files relative to the folder it runs in.
(cd "$stage" && wixl -a x64 "${defines[@]}" -o "$msi" "$root/packaging/windows/korvane.wxs")
echo "$msi"
