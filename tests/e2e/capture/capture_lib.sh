# shellcheck shell=bash
# Steps of the end-to-end capture checks, on top of the shared ones.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
not() { ! "$@"; }

# The capture files beside the running Vistrel.exe (its folder is app),
# named <exe name><tick>.bmp or .png; the screenshots there have no digits.
captures() { ls -1 "$app"/*[0-9].bmp "$app"/*[0-9].png 2>/dev/null || true; }

# A top-level window's rectangle on the screen, "l,t,r,b".
window_rect() { e2e_probe window-info "$1" | sed -n 's/^rect=//p'; }

# capture_with_hotkey SCREENSHOT: takes an independent screenshot, presses
# Ctrl+F1, waits for the one new capture file and prints its path. The
# screenshot is taken twice before the press and must not change, so the
# screen is still when the capture is taken (afterwards it may change: the
# main window shows the new picture).
capture_with_hotkey() {
  local shot=$1 before after new i
  before=$(captures)
  import -window root "$shot.earlier.png"
  sleep 0.3
  import -window root "$shot"
  cmp -s <(/usr/bin/convert "$shot.earlier.png" rgb:-) <(/usr/bin/convert "$shot" rgb:-) \
    || fail "the screen is not still"
  xdotool key ctrl+F1
  for i in $(seq 1 80); do
    after=$(captures)
    new=$(comm -13 <(echo "$before") <(echo "$after"))
    [ -n "$new" ] && break
    sleep 0.25
  done
  [ -n "$new" ] || fail "no capture file appeared"
  [ "$(echo "$new" | wc -l)" -eq 1 ] || fail "more than one capture file: $new"
  echo "$new"
}

# open_file_menu: Alt+F until a popup menu is open. Under load the first press
# can arrive before the newly started program has the keyboard.
open_file_menu() {
  local i
  for i in 1 2 3 4 5; do
    xdotool key alt+f
    sleep 1
    [ "$(e2e_probe capture-rects | wc -l)" -ge 2 ] && return 0
    # A press that only reached the menu bar leaves it selected; let it go.
    xdotool key Escape
    sleep 0.5
  done
  fail "the File menu did not open"
}

# vistrel_in_work_folder DEPTH: Vistrel.exe started in the work folder (app)
# of a private display at DEPTH bits and 96 DPI.
vistrel_in_work_folder() {
  e2e_setup "$1" 96
  app=$E2E_WORK
  e2e_start_vistrel
}

# vistrel_in_front: the same at 24 bits with its own window in front.
vistrel_in_front() {
  vistrel_in_work_folder 24
  e2e_probe foreground "$VISTREL_WINDOW" || true
}

# vistrel_with_notepad DEPTH: the same at DEPTH bits with Wine's notepad in
# front.
vistrel_with_notepad() {
  vistrel_in_work_folder "$1"

  wine notepad >/dev/null 2>&1 &
  e2e_wait_for "notepad is up" e2e_probe wait-window Notepad "Untitled - Notepad" 1000
}

# vistrel_with_notepad_menu DEPTH: the same with notepad's File menu open; the
# pointer waits in a corner, off both.
vistrel_with_notepad_menu() {
  vistrel_with_notepad "$1"
  echo "-- notepad with its File menu open"
  xdotool mousemove 1020 760
  open_file_menu
}
