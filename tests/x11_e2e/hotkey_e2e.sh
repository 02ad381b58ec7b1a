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
