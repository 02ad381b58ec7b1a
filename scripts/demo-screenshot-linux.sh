#!/usr/bin/env bash
# Headless demonstration of the Linux program: builds vistrel, starts it on a
# private Xvfb display with openbox, presses Ctrl+F1 once so the window shows
# a capture of itself, writes a PNG of the main window with its frame
# (docs/screenshot-linux.png unless a path is given), then ends it with
# SIGTERM and says how it exited. Everything it started is stopped at the end.
#
# Usage: scripts/demo-screenshot-linux.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
output=$(realpath -m "${1:-docs/screenshot-linux.png}")
jobs=$(nproc 2>/dev/null || echo 2)

command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null &&
  command -v import >/dev/null && dpkg-query -W qt6-base-dev >/dev/null 2>&1 || bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target vistrel -j "$jobs" >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses, picked at random so parallel runs do not meet.
display=
for n in $(shuf -i 100-199); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids=($!)
export DISPLAY=":$display"
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids=($! "${pids[@]}")
sleep 1

XDG_RUNTIME_DIR="$work" "$root/build/native/vistrel" --dir "$work/captures" --hotkey ctrl+F1 2>"$work/stderr" &
vistrel=$!
window=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1)
xdotool windowactivate --sync "$window"
sleep 0.5
xdotool key ctrl+F1
for _ in $(seq 1 50); do
  ls "$work"/captures/vistrel*.bmp >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 0.5

mkdir -p "$(dirname "$output")"
import -frame -window "$window" "$output"
kill -TERM "$vistrel"
status=0
wait "$vistrel" || status=$?
echo "Vistrel ran on the private display $DISPLAY with openbox, captured its own window"
echo "($(ls "$work"/captures | head -n 1)), and exited with code $status on SIGTERM."
echo "Its window: $output"
exit "$status"
