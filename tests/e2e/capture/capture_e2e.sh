#!/usr/bin/env bash
# The real Vistrel.exe under Wine on a private Xvfb at a given depth:
# Ctrl+F1 with Wine's notepad in front, its drop-down menu open and then a
# context menu reaching past it, writes one BMP beside the exe that matches
# an independent screenshot (ImageMagick's import, decoded by Pillow) inside
# the window and menu rectangles and is white outside them; the main window
# then shows the same picture; with the pointer over Vistrel's own window its
# cursor is in the picture at its position less its hot spot.
#
# With FORMAT png, Vistrel.exe runs with --format png and the same checks
# hold for its PNG files.
#
# Usage: capture_e2e.sh DEPTH [bmp|png]
set -euo pipefail
depth=$1
export VISTREL_FORMAT=${2:-bmp}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"
compare="/usr/bin/python3 $here/compare_capture.py"

vistrel_with_notepad_menu "$depth"
mapfile -t rects < <(e2e_probe capture-rects)
[ "${#rects[@]}" -ge 2 ] || fail "no menu window is open: ${rects[*]}"
file=$(capture_with_hotkey "$E2E_WORK/menu.png")
$compare "$file" "$E2E_WORK/menu.png" "$depth" "${rects[@]}" || fail "drop-down menu capture differs"

echo "-- a context menu reaching past the window"
xdotool key Escape Escape
sleep 0.5
xdotool mousemove 700 500 click 3
sleep 1
xdotool mousemove 1020 760
sleep 0.5
mapfile -t rects < <(e2e_probe capture-rects)
[ "${#rects[@]}" -ge 2 ] || fail "no context menu is open: ${rects[*]}"
file=$(capture_with_hotkey "$E2E_WORK/context.png")
$compare "$file" "$E2E_WORK/context.png" "$depth" "${rects[@]}" || fail "context menu capture differs"
read -r w h < <(/usr/bin/python3 -c "from PIL import Image; print(*Image.open('$file').size)")
IFS=, read -r _ _ window_right window_bottom <<<"${rects[0]}"
[ "$w" -gt "$window_right" ] && [ "$h" -gt "$window_bottom" ] \
  || fail "capture $w x $h does not reach past the window ${rects[0]}"
last_capture=$file

echo "-- the main window shows the last capture"
xdotool key Escape
sleep 0.3
xdotool key alt+F4
e2e_wait_for "notepad has closed" not e2e_probe find-window Notepad
e2e_probe foreground "$VISTREL_WINDOW" || true
sleep 1
import -window root "$E2E_WORK/shown.png"
/usr/bin/python3 "$here/compare_shown.py" "$last_capture" "$E2E_WORK/shown.png" "$depth" \
  "$(e2e_probe child-on-screen "$VISTREL_WINDOW" TImage)" \
  "$(e2e_probe child-on-screen "$VISTREL_WINDOW" TScrollBox)" \
  || fail "the main window does not show the capture"

echo "-- Vistrel's own cursor over its own window"
window=$(window_rect "$VISTREL_WINDOW")
IFS=, read -r wl wt _ _ <<<"$window"
px=$((wl + 60)) py=$((wt + 200))
xdotool mousemove "$px" "$py"
sleep 0.5
IFS=, read -r hx hy size < <(e2e_probe arrow-hotspot)
file=$(capture_with_hotkey "$E2E_WORK/own.png")
$compare "$file" "$E2E_WORK/own.png" "$depth" "$window" --cursor "$((px - hx)),$((py - hy)),$size" \
  || fail "own cursor not drawn where it stands"

echo "PASS: captures at ${depth}-bit depth"
