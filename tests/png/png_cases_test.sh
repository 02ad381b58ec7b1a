#!/usr/bin/env bash
# Runs the case writer (through the emulator given, wine for the Windows
# build) into a fresh folder, has pngcheck check every chunk and CRC of its
# PNG files, and compares them with its BMP files.
# usage: png_cases_test.sh COMPARE.py WRITER [EMULATOR...]
set -euo pipefail
compare=$1 writer=$2
shift 2
folder=$(mktemp -d /tmp/vistrel-png-cases.XXXXXX)
trap 'rm -rf "$folder"' EXIT
# The Windows writer takes a Windows path; Wine maps / to Z:.
target=$folder
[ $# -gt 0 ] && target="Z:${folder//\//\\}"
"$@" "$writer" "$target"
# The picture-less case is an empty file on purpose; the compare checks it.
find "$folder" -name '*.png' -size +0 -print0 | xargs -0 pngcheck -q
/usr/bin/python3 "$compare" "$folder"
