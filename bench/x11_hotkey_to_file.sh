#!/usr/bin/env bash
# Hotkey-to-file of the Linux program on X11, against a bare reference and
# the screenshot tools a user would bind to a key instead, in one run: a
# private Xvfb at 1920x1080x24 (or the size given) with openbox, 50 small
# windows and a screen-sized one in front showing a desktop's picture
# (bench/screenshots: terminal-1080p.png up to 1920x1080, desktop-4k.png on
# larger screens), vistrel and the reference resident (each with its own
# hotkey), the peer tools started per picture. Prints the times per subject,
# how long each resident program keeps other clients waiting per capture,
# and vistrel's memory over 200 further captures.
#
# Usage: bench/x11_hotkey_to_file.sh [ROUNDS [bmp|png [WIDTHxHEIGHT]]]
#        (bmp: scrot and maim of the whole screen as peers; png: vistrel with
#        --format png, and as peers those installed of maim, ksnip,
#        xfce4-screenshooter, gnome-screenshot, flameshot and scrot, in
#        their active-window modes, on a D-Bus session of their own; the
#        reference still writes its BMP)
#        (after: cmake --build --preset native --target vistrel
#                vistrel_x11_reference vistrel_x11_hotkey_bench;
#        VISTREL_BUILD names another build tree than build/native)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VISTREL_BUILD:-$root/build/native}
for program in vistrel bench/vistrel_x11_reference bench/vistrel_x11_hotkey_bench; do
  [ -x "$build/$program" ] || { echo "build first: $build/$program is missing" >&2; exit 1; }
done
export VISTREL_ROOT=$root VISTREL_BIN="$build/vistrel"
source "$root/tests/x11_e2e/lib.sh"

rounds=${1:-30}
format=${2:-bmp}
screen=${3:-1920x1080}
width=${screen%x*} height=${screen#*x}
if [ "$width" -le 1920 ] && [ "$height" -le 1080 ]; then
  picture="$root/bench/screenshots/terminal-1080p.png"
else
  picture="$root/bench/screenshots/desktop-4k.png"
fi

x11_setup "${screen}x24"
# Pictures land in memory, so the disk does not time itself into the figures.
folders="$X11_WORK/pictures"
x11_mount_tmpfs "$folders" 512m
mkdir -p "$folders/vistrel" "$folders/reference" "$folders/peers"
x11_start_vistrel --dir "$folders/vistrel" --format "$format"
"$build/bench/vistrel_x11_reference" "$folders/reference" >"$X11_WORK/reference.out" 2>&1 &
X11_PIDS+=($!)
x11_wait_for "the reference holds Ctrl+F2" grep -qx ready "$X11_WORK/reference.out"
if [ "$format" = png ]; then
  # flameshot talks to itself over the session bus. Started after vistrel,
  # which runs as it did for the earlier figures; stopped on exit with the
  # rest (and with it what it started for the tools).
  DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
    3>"$X11_WORK/dbus.pid" | head -1)
  export DBUS_SESSION_BUS_ADDRESS
  X11_PIDS+=("$(cat "$X11_WORK/dbus.pid")")
fi
"$build/bench/vistrel_x11_hotkey_bench" "$VISTREL_PID" "$folders/vistrel" "$folders/reference" \
  "$folders/peers" "$rounds" "$format" "$picture"
