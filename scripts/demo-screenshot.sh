#!/usr/bin/env bash
# Headless demonstration: builds Vistrel.exe, starts it under Wine on a
# private Xvfb display, presses Ctrl+F1 once so the window shows a capture of
# itself, and writes a PNG of the main window (docs/screenshot.png unless a
# path is given). Everything it started is stopped at the end.
#
# Usage: scripts/demo-screenshot.sh [OUTPUT.png] [DPI]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
output=$(realpath -m "${1:-docs/screenshot.png}")
dpi=${2:-96}
jobs=$(nproc 2>/dev/null || echo 2)

command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null && command -v Xvfb >/dev/null ||
  bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target Vistrel vistrel_probe -j "$jobs" >/dev/null

export VISTREL_ROOT="$root" VISTREL_EXE="$root/build/windows/Vistrel.exe"
export VISTREL_PROBE="$root/build/windows/tests/e2e/vistrel_probe.exe"
source "$root/tests/e2e/lib.sh"
e2e_setup 24 "$dpi"
e2e_start_vistrel

# One capture: Vistrel's own window is in front, so it shows itself.
e2e_click_child TImage
xdotool key ctrl+F1
for _ in $(seq 1 50); do
  ls "$E2E_WORK"/Vistrel*.bmp >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 0.5

rect=$(e2e_probe window-info "$VISTREL_WINDOW" | grep '^rect=' | cut -d= -f2)
IFS=, read -r left top right bottom <<<"$rect"
mkdir -p "$(dirname "$output")"
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$output"
e2e_probe close "$VISTREL_WINDOW"
e2e_wait_exit
echo "wrote $output ($((right - left)) x $((bottom - top)) at $dpi DPI); Vistrel exited with $VISTREL_EXIT_CODE"
