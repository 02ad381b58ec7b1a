#!/usr/bin/env bash
# Hotkey-to-file of the Linux program on X11, against a bare reference and
# two screenshot tools, in one run: a private Xvfb at 1920x1080x24 (or the
# size given) with openbox, 50 small windows and a screen-sized one in
# front, vistrel and the reference resident (each with its own hotkey), scrot
# and maim started per picture. Prints the times per subject, how long each
# resident program keeps other clients waiting per capture, and vistrel's
# memory over 200 further captures.
#
# Usage: bench/x11_hotkey_to_file.sh [ROUNDS [bmp|png [WIDTHxHEIGHT]]]
#        (png: vistrel with --format png, scrot and maim writing PNG; the
#        reference still writes its BMP)
#        (after: cmake --build --preset native --target vistrel
#                vistrel_x11_reference vistrel_x11_hotkey_bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/native"
for program in vistrel bench/vistrel_x11_reference bench/vistrel_x11_hotkey_bench; do
  [ -x "$build/$program" ] || { echo "build first: $build/$program is missing" >&2; exit 1; }
done
export VISTREL_ROOT=$root VISTREL_BIN="$build/vistrel"
source "$root/tests/x11_e2e/lib.sh"

x11_setup "${3:-1920x1080}x24"
# Pictures land in memory, so the disk does not time itself into the figures.
folders="$X11_WORK/pictures"
x11_mount_tmpfs "$folders" 512m
mkdir -p "$folders/vistrel" "$folders/reference" "$folders/shots"
format=${2:-bmp}
x11_start_vistrel --dir "$folders/vistrel" --format "$format"
"$build/bench/vistrel_x11_reference" "$folders/reference" >"$X11_WORK/reference.out" 2>&1 &
X11_PIDS+=($!)
x11_wait_for "the reference holds Ctrl+F2" grep -qx ready "$X11_WORK/reference.out"
"$build/bench/vistrel_x11_hotkey_bench" "$VISTREL_PID" "$folders/vistrel" "$folders/reference" \
  "$folders/shots" "${1:-30}" "$format"
