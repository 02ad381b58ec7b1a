#!/usr/bin/env bash
# The real Vistrel.exe under Wine with two monitors of different sizes, in
# Wine's managed mode (openbox, no virtual desktop; see monitors_lib.sh):
# the primary 1920x1080 and a 1280x1024 monitor left of it, 56 pixels lower,
# so the virtual screen starts at x = -1280 and its top-left corner shows
# nothing. Ctrl+F1 with Wine's notepad in front and its File menu open, the
# window (1) wholly on the left monitor, (2) across both monitors, (3) across
# both and reaching into the corner above the left monitor, writes a BMP that
# matches an independent screenshot of the X screen (ImageMagick's import,
# decoded by Pillow) inside the window and menu rectangles cut to the
# monitors, and is white elsewhere in their bounding box (the corner too).
#
# Wine keeps a menu inside one monitor's work area (the File menu opens at the
# left monitor's top edge when the menu bar lies above it), so no menu itself
# reaches into the corner; the window does.
#
# Usage: monitors_e2e.sh DPI
set -euo pipefail
dpi=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/monitors_lib.sh"

monitors_setup "$dpi"

echo "-- Wine sees both monitors, each at the one DPI it has"
e2e_check "virtual screen and monitors" \
  "virtual=-1280,0,1920,1080 monitor=0,0,1920,1080 primary dpi=$dpi monitor=-1280,56,0,1080 dpi=$dpi" \
  "$(e2e_probe monitors | tr '\n' ' ' | sed 's/ $//')"

e2e_start_vistrel
wine notepad >/dev/null 2>&1 &
e2e_wait_for "notepad is up" e2e_probe wait-window Notepad "Untitled - Notepad" 1000
notepad=$(e2e_probe find-window Notepad)
# The pointer rests at the primary monitor's bottom-right corner, off every
# window placed below.
xdotool mousemove 3195 1075

# capture_case NAME RECT: notepad moved to RECT (Windows coordinates), its
# File menu opened, Ctrl+F1, and the capture compared with the screenshot.
capture_case() {
  local name=$1 rect=$2 file
  echo "-- $name"
  e2e_probe place "$notepad" "$rect"
  e2e_await "notepad at $rect" "$rect" window_rect "$notepad"
  open_file_menu
  mapfile -t rects < <(e2e_probe capture-rects)
  [ "${rects[0]}" == "$rect" ] || fail "notepad is not in front: ${rects[*]}"
  file=$(capture_with_hotkey "$E2E_WORK/$name.png")
  /usr/bin/python3 "$here/compare_capture.py" "$file" "$E2E_WORK/$name.png" 24 "${rects[@]}" \
    --offset "$MONITORS_OFFSET_X,$MONITORS_OFFSET_Y" --heads "$MONITORS_HEADS" \
    || fail "$name: the capture differs"
  captured=$file
  xdotool key Escape Escape
  e2e_wait_for "the File menu has closed" menu_closed
}
menu_closed() { [ "$(e2e_probe capture-rects | wc -l)" -eq 1 ]; }

capture_case left-monitor -1200,200,-500,700
capture_case both-monitors -700,300,500,900
capture_case into-the-corner -600,0,400,500
# The corner's rows are in the picture and white there: the window reaches
# above the left monitor on the primary one only.
read -r w h < <(/usr/bin/python3 -c "from PIL import Image; print(*Image.open('$captured').size)")
e2e_check "picture of the window reaching into the corner" "1000 500" "$w $h"

e2e_finish
