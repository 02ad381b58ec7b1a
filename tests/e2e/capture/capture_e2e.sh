#!/usr/bin/env bash
# The real Vistrel.exe under Wine on a private Xvfb at a given depth:
# Ctrl+F1 with Wine's notepad in front, its drop-down menu open and then a
# context menu reaching past it, writes one BMP beside the exe that matches
# an independent screenshot (ImageMagick's import, decoded by Pillow) inside
# the window and menu rectangles and is white outside them; the main window
# then shows the same picture; with the pointer over Vistrel's own window its
# cursor is in the picture at its position less its hot spot.
#
# Usage: capture_e2e.sh DEPTH VISTREL_EXE CAPTURE_PROBE_EXE
set -euo pipefail
depth=$1 exe=$2 probe_exe=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$VISTREL_ROOT/scripts/wine-env.sh"
source "$here/capture_lib.sh"
trap capture_cleanup EXIT

capture_start "$depth" "$exe" "$probe_exe"
compare="/usr/bin/python3 $here/compare_capture.py"
# Window classes of the picture control and the scrolling area around it.
IMAGE_CLASS=${IMAGE_CLASS:-TImage}
SCROLLBOX_CLASS=${SCROLLBOX_CLASS:-TScrollBox}

echo "-- notepad with its File menu open"
wine notepad >/dev/null 2>&1 &
wait_until "notepad is up" probe window-rect "Untitled - Notepad"
xdotool mousemove 1020 760
xdotool key alt+f
sleep 1
mapfile -t rects < <(probe capture-rects | tr -d '\r')
[ "${#rects[@]}" -ge 2 ] || fail "no menu window is open: ${rects[*]}"
file=$(capture_with_hotkey "$work/menu.png")
$compare "$file" "$work/menu.png" "$depth" "${rects[@]}" || fail "drop-down menu capture differs"

echo "-- a context menu reaching past the window"
xdotool key Escape Escape
sleep 0.5
xdotool mousemove 700 500 click 3
sleep 1
xdotool mousemove 1020 760
sleep 0.5
mapfile -t rects < <(probe capture-rects | tr -d '\r')
[ "${#rects[@]}" -ge 2 ] || fail "no context menu is open: ${rects[*]}"
file=$(capture_with_hotkey "$work/context.png")
$compare "$file" "$work/context.png" "$depth" "${rects[@]}" || fail "context menu capture differs"
read -r w h < <(/usr/bin/python3 -c "from PIL import Image; print(*Image.open('$file').size)")
window=(${rects[0]//,/ }) menu=(${rects[1]//,/ })
[ "$w" -gt "${window[2]}" ] && [ "$h" -gt "${window[3]}" ] || fail "capture $w x $h does not reach past the window"
last_capture=$file

echo "-- the main window shows the last capture"
xdotool key Escape
sleep 0.3
xdotool key alt+F4
wait_until "notepad has closed" not probe window-rect "Untitled - Notepad"
probe foreground Form1 || true
sleep 1
import -window root "$work/shown.png"
image_rect=$(probe client-on-screen Form1 "$IMAGE_CLASS" | tr -d '\r')
view_rect=$(probe client-on-screen Form1 "$SCROLLBOX_CLASS" | tr -d '\r')
/usr/bin/python3 "$here/compare_shown.py" "$last_capture" "$work/shown.png" "$depth" "$image_rect" "$view_rect" \
  || fail "the main window does not show the capture"

echo "-- Vistrel's own cursor over its own window"
read -r wl wt wr wb < <(probe window-rect Form1 | tr -d '\r' | tr ',' ' ')
px=$((wl + 60)) py=$((wt + 200))
xdotool mousemove "$px" "$py"
sleep 0.5
IFS=, read -r hx hy size < <(probe arrow-hotspot | tr -d '\r')
file=$(capture_with_hotkey "$work/own.png")
$compare "$file" "$work/own.png" "$depth" "$wl,$wt,$wr,$wb" --cursor "$((px - hx)),$((py - hy)),$size" \
  || fail "own cursor not drawn where it stands"

echo "PASS: captures at ${depth}-bit depth"
