#!/usr/bin/env bash
# The Windows PNG encoder (WIC) on the bench screenshots, under Wine in a
# private prefix.
# Usage: bench/png_bench_win32.sh [ROUNDS]
#        (after: cmake --build --preset windows --target vistrel_png_bench_win32)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/windows/bench/win32/vistrel_png_bench_win32.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
source "$root/scripts/wine-env.sh"
trap vistrel_env_stop EXIT
vistrel_new_prefix
shots=()
for name in desktop-1080p photo-1080p terminal-1080p desktop-4k; do
  path="$root/bench/screenshots/$name.png"
  shots+=("Z:${path//\//\\}")
done
wine "$bench" "${1:-5}" "${shots[@]}"
