#!/usr/bin/env bash
# Runs the case writer (through the emulator given, wine for the Windows
# build) into a fresh folder and compares its PNG files with its BMP files.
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
/usr/bin/python3 "$compare" "$folder"
