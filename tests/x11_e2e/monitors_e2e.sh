#!/usr/bin/env bash
# The real vistrel on a screen of two monitors, as the X server reports them:
# one wide Xvfb screen, 3200x1080 at 24 bits, with RandR 1.5 monitors set by
# xrandr before openbox starts, a 1280x1024 one at (0,56) and a 1920x1080 one
# at (1280,0). The strip x 0..1279, y 0..55 above the left monitor is part of
# the root that no monitor shows. Three captures:
#   left    an xterm wholly on the left monitor with its Ctrl+click menu open;
#   across  the Qt 5 menus example across both monitors, its top-left corner
#           in the strip, with its context menu open;
#   corner  an xterm on the right monitor whose Ctrl+click menu (placed by
#           Xt within the root, which knows no monitors) runs left into the
#           strip and onto the left monitor.
# Each capture has the size of the bounding box of the parts of the window's
# frame and its menus that a monitor shows, equals an independent screenshot
# (ImageMagick's import, decoded by Pillow) inside those parts and is white
# elsewhere, the strip included. The monitors and rectangles come from other
# X clients (python-xlib), never from the program. The pointer stands in the
# screen's bottom-right corner, outside every rectangle.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
pictures="$VISTREL_ROOT/tests/e2e/capture"

two_monitors() {
  # The left monitor takes the server's one output, so its own whole-screen
  # monitor goes; the right one has no output, as Xvfb has only one.
  xrandr --setmonitor left 1280/338x1024/270+0+56 screen >/dev/null
  xrandr --setmonitor right 1920/508x1080/286+1280+0 none >/dev/null
}
x11_setup 3200x1080x24 two_monitors
[ "$($XWIN monitors | sort | tr '\n' ' ')" = "0,56,1280,1080 1280,0,3200,1080 " ] \
  || fail "the server reports the monitors $($XWIN monitors | tr '\n' ' ')"
folder="$X11_WORK/captures"
mkdir -p "$folder"
x11_start_vistrel --dir "$folder"

# pointerMode 0: xterm would otherwise blank its pointer at the press's Ctrl.
x11_spawn xterm -T vistrel-left -geometry 60x15+100+300 -xrm 'XTerm*pointerMode: 0'
x11_spawn xterm -T vistrel-corner -geometry 60x15+1290+0 -xrm 'XTerm*pointerMode: 0'
x11_spawn "$(dpkg -L qtbase5-examples | grep -m1 '/mainwindows/menus/menus$')" \
  -geometry 500x300+1100+20
# All shown before any is activated: openbox gives a window the focus when it
# appears, which would take it from one activated earlier.
for title in vistrel-left vistrel-corner Menus; do x11_window "$title" >/dev/null; done

# xterm's menu stays open while the button is held, wherever the pointer
# goes; letting go outside it chooses nothing.
xterm_menu_at() { xdotool mousemove "$1" "$2" keydown ctrl mousedown 1; sleep 0.5; xdotool keyup ctrl; }
xterm_menu_close() { xdotool mouseup 1; }
qt_menu() {
  local l t r b
  IFS=, read -r l t r b <<<"$($XWIN client-rect "$window")"
  xdotool mousemove $((r - 20)) $((b - 60)) click 3
}
qt_menu_close() { xdotool key Escape; }

# How many monitors show part of a rectangle; whether it reaches into the
# strip no monitor shows.
monitors_showing() { $XWIN shown "$1" | wc -l; }
in_strip() { local l t r b; IFS=, read -r l t r b <<<"$1"; [ "$l" -lt 1280 ] && [ "$t" -lt 56 ]; }

new_windows() { comm -13 <(echo "$before" | sort) <($XWIN toplevels | sort); }
menu_open() { [ -n "$(new_windows)" ]; }

# capture_case NAME TITLE OPEN CLOSE: activates the window of that title,
# opens its menu, captures and compares; rects is then the frame's rectangle
# and the menus'.
capture_case() {
  local name=$1 title=$2 open=$3 close=$4 attempt i menus shown file
  echo "-- $name"
  window=$(x11_window "$title")
  x11_activate "$window"
  sleep 0.5
  before=$($XWIN toplevels)
  # A program still starting up may drop the first attempt: up to three.
  for attempt in 1 2 3; do
    eval "$open"
    xdotool mousemove 3199 1079
    for i in $(seq 1 20); do menu_open && break; sleep 0.25; done
    menu_open && break
    eval "$close"
  done
  menu_open || fail "$name: the menu did not open"
  sleep 0.5
  menus=$(new_windows)
  [ "$($XWIN active)" = "$window" ] || fail "$name: the active window is $($XWIN active), not $window"
  rects=("$($XWIN frame "$window")")
  for m in $menus; do rects+=("$($XWIN rect "$m")"); done
  mapfile -t shown < <($XWIN shown "${rects[@]}")
  echo "frame and menus: ${rects[*]}; shown by the monitors: ${shown[*]}"
  file=$(x11_capture_with ctrl+F1 "$folder" "$X11_WORK/$name.png")
  $PY "$pictures/compare_capture.py" "$file" "$X11_WORK/$name.png" 24 "${shown[@]}" \
    || fail "$name: the capture differs"
  eval "$close"
  x11_wait_for "the menu has closed" not menu_open
}

capture_case left vistrel-left 'xterm_menu_at 300 400' xterm_menu_close
for r in "${rects[@]}"; do
  [ "$($XWIN shown "$r")" = "$r" ] || fail "left: $r is not wholly on one monitor"
done
capture_case across Menus qt_menu qt_menu_close
[ "$(monitors_showing "${rects[0]}")" -eq 2 ] && in_strip "${rects[0]}" \
  || fail "across: the frame ${rects[0]} is not across both monitors and the strip"
capture_case corner vistrel-corner 'xterm_menu_at 1300 40' xterm_menu_close
[ "$(monitors_showing "${rects[0]}")" -eq 1 ] || fail "corner: the frame ${rects[0]} is across monitors"
reached=no
for r in "${rects[@]:1}"; do in_strip "$r" && [ "$(monitors_showing "$r")" -eq 2 ] && reached=yes; done
[ "$reached" = yes ] || fail "corner: no menu runs from the right monitor over the strip to the left one"

echo "PASS: captures on two monitors keep what the monitors show"
