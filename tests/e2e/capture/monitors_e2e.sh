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
# Then, while Vistrel runs, the left monitor is removed and another one is
# plugged in right of the primary: each next capture follows the new desktop.
#
# Wine keeps a menu inside one monitor's work area (the File menu opens at the
# left monitor's top edge when the menu bar lies above it), so no menu itself
# reaches into the corner; the window does.
#
# The Win32 test of the platform layer's grab (DesktopBounds, Monitors and
# the copy at the virtual screen's origin) runs here too, across both
# monitors.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/monitors_lib.sh"

two_monitors="virtual=-1280,0,1920,1080 monitor=0,0,1920,1080 primary dpi=96 monitor=-1280,56,0,1080 dpi=96"
primary_only="virtual=0,0,1920,1080 monitor=0,0,1920,1080 primary dpi=96"

monitors_setup
echo "-- Wine sees both monitors"
e2e_check "virtual screen and monitors" "$two_monitors" "$(monitors_seen)"

echo "-- the platform layer's grab puts each monitor at its place"
cp "$VISTREL_WIN32_CAPTURE_TESTS" "$E2E_WORK/capture_tests.exe"
if wine "$E2E_WORK/capture_tests.exe" --gtest_brief=1 \
  --gtest_filter=Win32Screen.DesktopIsTheVirtualScreenAndEachMonitorIsGrabbedAtItsPlace \
  >"$E2E_WORK/capture_tests.log" 2>&1; then
  echo "ok: Win32 screen test across both monitors"
else
  cat "$E2E_WORK/capture_tests.log"
  fail "the Win32 screen test failed across both monitors"
fi

e2e_start_vistrel
wine notepad >/dev/null 2>&1 &
e2e_wait_for "notepad is up" e2e_probe wait-window Notepad "Untitled - Notepad" 1000
notepad=$(e2e_probe find-window Notepad)
# The pointer rests at the primary monitor's bottom-right corner, off every
# window placed below.
xdotool mousemove 3195 1075

menu_closed() { [ "$(e2e_probe capture-rects | wc -l)" -eq 1 ]; }

# capture_case NAME RECT WIDTHxHEIGHT: notepad moved to RECT (Windows
# coordinates), its File menu opened, Ctrl+F1; the capture must match the
# screenshot on the monitors there are now, and be WIDTHxHEIGHT (which says
# which monitors' parts it spans).
capture_case() {
  local name=$1 rect=$2 size=$3 file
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
  e2e_check "$name: picture size" "$size" \
    "$(/usr/bin/python3 -c "from PIL import Image; print('%dx%d' % Image.open('$file').size)")"
  xdotool key Escape Escape
  e2e_wait_for "the File menu has closed" menu_closed
}

capture_case left-monitor -1200,200,-500,700 700x500
capture_case both-monitors -700,300,500,900 1200x600
# On the primary monitor the window reaches the top; its rows above the left
# monitor are in the picture, white.
capture_case into-the-corner -600,0,400,500 1000x500

# Removed, the left monitor leaves the primary alone at the X screen's left
# edge, where X puts the monitor that remains.
echo "-- the left monitor removed while Vistrel runs"
monitors_plug "0,0,1920,1080"
e2e_await "Wine sees the primary monitor alone" "$primary_only" monitors_seen
capture_case left-monitor-removed -700,300,500,900 500x600

# Plugged in right of the primary and 100 pixels lower, a monitor makes the
# desktop wider than it ever was; the strip above it shows nothing.
echo "-- a monitor plugged in right of the primary"
monitors_plug "0,0,1920,1080 1920,100,1280,980"
e2e_await "Wine sees the new monitor" \
  "virtual=0,0,3200,1080 monitor=0,0,1920,1080 primary dpi=96 monitor=1920,100,3200,1080 dpi=96" \
  monitors_seen
capture_case right-monitor-plugged-in 1500,50,2300,600 800x550

e2e_finish
