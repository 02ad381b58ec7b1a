#!/usr/bin/env bash
# The real Vistrel.exe under Wine on a private Xvfb at a given depth: Ctrl+F1
# with a combo box's drop-down list open where it hangs below its dialog, in
# two real programs: notepad's Save As with its Encoding list, and winecfg
# with its Windows Version list. The list is no menu-class window but a
# window of the dialog's own program standing over it: each capture is the
# dialog and the list, equal to an independent screenshot (ImageMagick's
# import, decoded by Pillow) inside them and white beside them.
#
# Usage: popups_e2e.sh DEPTH
set -euo pipefail
depth=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"
compare="/usr/bin/python3 $here/compare_capture.py"

# open_list DIALOG X Y: clicks at X,Y of the dialog's client area (a combo
# box there, at 96 DPI) until a drop-down list shows, moves the pointer off
# both and prints the list's rectangle.
open_list() {
  local dialog=$1 x=$2 y=$3 left top list i
  IFS=, read -r left top _ _ < <(e2e_probe window-info "$dialog" | sed -n 's/^client-on-screen=//p')
  for i in 1 2 3 4 5; do
    xdotool mousemove $((left + x)) $((top + y)) click 1
    sleep 1
    list=$(e2e_probe visible-rects ComboLBox)
    if [ -n "$list" ]; then
      xdotool mousemove 1020 760
      sleep 0.5
      echo "$list"
      return 0
    fi
  done
  fail "the drop-down list did not open"
}

# expect_dialog_with_list NAME DIALOG LIST: the capture is the dialog and its
# list, which hangs below it.
expect_dialog_with_list() {
  local name=$1 dialog list=$3 file
  dialog=$(window_rect "$2")
  IFS=, read -r _ _ _ dialog_bottom <<<"$dialog"
  IFS=, read -r _ _ _ list_bottom <<<"$list"
  [ "$list_bottom" -gt "$dialog_bottom" ] || fail "the list $list does not hang below the dialog $dialog"
  file=$(capture_with_hotkey "$E2E_WORK/$name.png")
  $compare "$file" "$E2E_WORK/$name.png" "$depth" "$dialog" "$list" \
    || fail "$name: the capture is not the dialog with its list"
}

# open_save_as: Ctrl+S until notepad's Save As is up. Under load the first
# press can arrive before the newly started notepad has the keyboard.
open_save_as() {
  local i
  for i in 1 2 3 4 5; do
    xdotool key ctrl+s
    e2e_probe wait-window "#32770" "Save As" 5000 >/dev/null && return 0
  done
  fail "Save As did not open"
}

vistrel_with_notepad "$depth"
echo "-- notepad's Save As with its Encoding list open"
open_save_as
save_as=$(e2e_probe find-window "#32770" "Save As")
list=$(open_list "$save_as" 300 370)
expect_dialog_with_list save-as "$save_as" "$list"
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key alt+F4
e2e_wait_for "notepad has closed" not e2e_probe find-window Notepad

echo "-- winecfg with its Windows Version list open"
wine winecfg >/dev/null 2>&1 &
e2e_wait_for "winecfg is up" e2e_probe wait-window "#32770" "Wine configuration" 1000
winecfg=$(e2e_probe find-window "#32770" "Wine configuration")
list=$(open_list "$winecfg" 260 372)
expect_dialog_with_list winecfg "$winecfg" "$list"
xdotool key Escape
sleep 0.3
xdotool key Escape

echo "PASS: drop-down lists kept with their dialogs at ${depth}-bit depth"
