#!/usr/bin/env bash
# The hotkey the user chose is kept for the next run of the real vistrel, as
# on a desktop whose own shortcuts hold Ctrl+F1 (XFCE's and KDE's switch to
# workspace 1 with it): under xfwm4 with XFCE's default shortcuts, or under
# openbox with another client holding Ctrl+F1.
# - the first start shows the error box; the field and "変更" set
#   Ctrl+Shift+F2, and the program is closed;
#
# Usage: hotkey_memory_e2e.sh [openbox|xfwm4]
# - the next start holds Ctrl+Shift+F2 with no error box, and it captures;
# - --hotkey Ctrl+Shift+F3 wins over the kept one for that run and keeps
#   nothing; an empty field with "変更" is kept as off.
# The file is ${XDG_CONFIG_HOME:-$HOME/.config}/vistrel/vistrel.conf.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

desktop=${1:-openbox}
[ "$desktop" = openbox ] || export X11_WINDOW_MANAGER="$desktop --replace"
x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
settings="$HOME/.config/vistrel/vistrel.conf"

echo "-- Ctrl+F1 taken by the desktop: a box, then Ctrl+Shift+F2 chosen with the field"
if [ "$desktop" = openbox ]; then hold ctrl+F1; else not $GRAB check ctrl+F1 || fail "$desktop leaves Ctrl+F1 free"; fi
x11_launch_vistrel --dir "$folder"
expect_box "ホットキー Ctrl + F1 を登録できません."
VISTREL_WINDOW=$(x11_window Form1)
change_hotkey ctrl+shift+F2
x11_capture_with ctrl+shift+F2 "$folder" "$X11_WORK/chosen.png" >/dev/null
x11_close_vistrel
grep -qx 'combination=Ctrl + Shift + F2' "$settings" || fail "not kept: $(cat "$settings" 2>&1)"

echo "-- the next start holds it without a box"
x11_start_vistrel --dir "$folder"
sleep 1
not xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$" >/dev/null || fail "an error box at start"
x11_capture_with ctrl+shift+F2 "$folder" "$X11_WORK/kept.png" >/dev/null
x11_close_vistrel
[ "$desktop" != openbox ] || release ctrl+F1

echo "-- --hotkey wins for its run and keeps nothing"
x11_start_vistrel --dir "$folder" --hotkey ctrl+shift+F3
x11_capture_with ctrl+shift+F3 "$folder" "$X11_WORK/given.png" >/dev/null
$GRAB check ctrl+shift+F2 || fail "the kept combination was grabbed too"
x11_close_vistrel
grep -qx 'combination=Ctrl + Shift + F2' "$settings" || fail "--hotkey changed what is kept"

echo "-- an empty field is kept as off"
x11_start_vistrel --dir "$folder"
type_hotkey BackSpace
press_change
x11_close_vistrel
grep -qx 'combination=off' "$settings" || fail "off not kept: $(cat "$settings")"
x11_start_vistrel --dir "$folder"
x11_no_capture_with ctrl+shift+F2 "$folder"
# Under xfwm4 Ctrl+F1 stays the desktop's.
[ "$desktop" != openbox ] || $GRAB check ctrl+F1 || fail "Ctrl+F1 grabbed although the hotkey was turned off"
x11_close_vistrel

echo "PASS: the chosen hotkey is kept, --hotkey wins for its run"
