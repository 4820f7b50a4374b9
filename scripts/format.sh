#!/usr/bin/env bash
# Lays out our C++ files (src, tests, bench, fuzz) as .clang-format says.
# Usage: scripts/format.sh           rewrite the files in place
#        scripts/format.sh --check   change nothing; list what is not laid out so and fail
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
clang_format=clang-format-14

mode=fix
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is missing: run scripts/ensure-packages.sh" >&2
  exit 1
fi

# The data folders hold byte-exact inputs, never to be touched, whatever their names.
cd "$root"
mapfile -d '' files < <(find src tests bench fuzz \
  \( -path tests/fixtures -o -path fuzz/corpus \) -prune -o \
  -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files found under $root" >&2
  exit 1
fi

if [ $mode = check ]; then
  # Each misplaced line is reported as a warning with its file and line; --Werror fails on one.
  if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
    echo "Not laid out as .clang-format says: run scripts/format.sh and commit the result." >&2
    exit 1
  fi
  echo "${#files[@]} files laid out as .clang-format says"
else
  "$clang_format" -i "${files[@]}"
fi
