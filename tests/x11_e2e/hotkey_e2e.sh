#!/usr/bin/env bash
# The real vistrel's hotkey, seen from other X clients (python-xlib):
# - Ctrl+F1 held by another client at start: an error box says so, the
#   window opens, and Ctrl+F1 makes no capture;
# - a combination typed into the hotkey field and "変更" moves the hotkey:
#   the new one is held and captures (the picture is the main window's
#   frame, equal to a screenshot), the old one is free again under every
#   lock-modifier mix; F6 typed alone becomes Ctrl+F6;
# - a change to a combination another client holds: an error box, and the
#   previous hotkey still captures;
# - closing the window ends the program with exit code 0 and no grab left.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
pictures="$VISTREL_ROOT/tests/e2e/capture"

x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"

# hold COMBO: another client grabs it; HOLDER is its process. Its own word
# is awaited, not a grab of ours: two clients grabbing at once would
# refuse each other.
hold() {
  $GRAB hold "$1" >"$X11_WORK/holder.out" 2>&1 &
  HOLDER=$!
  X11_PIDS+=("$HOLDER")
  x11_wait_for "another client holds $1" grep -qx holding "$X11_WORK/holder.out"
}
release() {
  kill "$HOLDER"
  wait "$HOLDER" 2>/dev/null || true
  x11_wait_for "$1 is free" $GRAB check "$1"
}

expect_box() {
  local text
  text=$(x11_error_box)
  echo "error box: $text"
  [ "$text" = "$1" ] || fail "the error box says \"$text\", not \"$1\""
  x11_close_error_box
}

# The form places the hotkey field at 8,8 (121 x 18) and the button at
# 144,8 (75 x 25) inside the window, at 96 DPI; the window scales them alike.
# click_in_form X Y: a click at that form position.
click_in_form() {
  local l t r b
  x11_activate "$VISTREL_WINDOW"
  IFS=, read -r l t r b <<<"$($XWIN client-rect "$VISTREL_WINDOW")"
  xdotool mousemove $((l + $1 * (r - l) / 336)) $((t + $2 * (r - l) / 336)) click 1
  sleep 0.3
}
# type_hotkey KEYS: types KEYS into the hotkey field.
type_hotkey() {
  click_in_form 68 17
  xdotool key "$1"
  sleep 0.3
}
press_change() {
  click_in_form 181 20
  sleep 0.2
  xdotool mousemove 1023 767
}
change_hotkey() {
  type_hotkey "$1"
  press_change
}

echo "-- Ctrl+F1 held by another client at start"
hold ctrl+F1
x11_launch_vistrel --dir "$folder"
expect_box "ホットキー Ctrl + F1 を登録できません."
VISTREL_WINDOW=$(x11_window Form1)
x11_no_capture_with ctrl+F1 "$folder"
release ctrl+F1

echo "-- the field and 変更 set Ctrl+Shift+F5"
change_hotkey ctrl+shift+F5
# The capture first: a grab of ours while vistrel grabs would refuse it.
file=$(x11_capture_with ctrl+shift+F5 "$folder" "$X11_WORK/form.png")
$PY "$pictures/compare_capture.py" "$file" "$X11_WORK/form.png" 24 "$($XWIN frame "$VISTREL_WINDOW")" \
  || fail "the capture of the main window differs"
$GRAB held ctrl+shift+F5 || fail "Ctrl+Shift+F5 is not held by vistrel"
x11_no_capture_with ctrl+F1 "$folder"

echo "-- F6 alone becomes Ctrl+F6; the hotkey moves there"
change_hotkey F6
x11_capture_with ctrl+F6 "$folder" "$X11_WORK/f6.png" >/dev/null
$GRAB check ctrl+shift+F5 || fail "Ctrl+Shift+F5 is still grabbed"
x11_no_capture_with ctrl+shift+F5 "$folder"

echo "-- a change to a held combination keeps the previous hotkey"
# Typed first: once another client holds it, the keys go to that client.
type_hotkey ctrl+F7
hold ctrl+F7
press_change
expect_box "ホットキー Ctrl + F7 を登録できません."
x11_capture_with ctrl+F6 "$folder" "$X11_WORK/kept.png" >/dev/null
release ctrl+F7

echo "-- closing the window releases every grab"
x11_close_vistrel
[ "$VISTREL_EXIT_CODE" -eq 0 ] || fail "exit code $VISTREL_EXIT_CODE"
$GRAB check ctrl+F6 || fail "a grab of Ctrl+F6 outlived the program"

echo "PASS: hotkey refused, moved and released"
