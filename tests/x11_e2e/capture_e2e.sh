#!/usr/bin/env bash
# The real vistrel on a private Xvfb of the given depth with openbox, against
# a real program with its menu open:
#   xterm  its Ctrl+click menu, which holds the pointer only and reaches past
#          the window above and below;
#   gtk    GTK 3's builder demo with its menu bar's File menu open (F10),
#          which holds the keyboard, so only raw key events can see Ctrl+F1;
#   qt     the Qt 5 menus example with its context menu open near the
#          window's corner, reaching past it; it holds the keyboard too;
#   openbox  the window manager's desktop menu beside an xterm in front: a
#          menu that is no override-redirect window, holding the keyboard.
# Ctrl+F1 writes one BMP that equals an independent screenshot (ImageMagick's
# import, taken just before the press, decoded by Pillow) inside the window's
# frame and the menu windows, is white elsewhere and has the size of their
# bounding box. The rectangles come from the X server (python-xlib): the
# frame holding the window _NET_ACTIVE_WINDOW names, and the windows that
# opening the menu mapped. The pointer stands in the screen's bottom-right
# corner, outside them, so no cursor is in either picture. Then, with the
# pointer over the window and no menu, the capture is the frame alone with
# the cursor drawn where XFixes says it stands. The main window shows the
# last capture, and SIGTERM ends the program with every grab released.
#
# With FORMAT png the program runs with --format png and the same checks
# hold for its PNG files.
#
# Usage: capture_e2e.sh xterm|gtk|qt|openbox DEPTH [bmp|png]
set -euo pipefail
program=$1 depth=$2 format=${3:-bmp}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
pictures="$VISTREL_ROOT/tests/e2e/capture"

x11_setup "1024x768x$depth"
folder="$X11_WORK/captures"
mkdir -p "$folder"
x11_start_vistrel --dir "$folder" --format "$format"

# The table: how each program starts, which title its window has, how its
# menu opens and closes, and whether an open menu holds the keyboard.
start_xterm() {
  title=vistrel-e2e-xterm
  # pointerMode 0: xterm would otherwise blank its pointer at the press's
  # Ctrl, racing the capture's look at the cursor.
  x11_spawn xterm -T "$title" -geometry 60x15+100+100 -xrm 'XTerm*pointerMode: 0'
}
case $program in
  xterm)
    keyboard_held=no
    start_xterm
    open_menu() {
      xdotool mousemove 300 250 keydown ctrl mousedown 1
      sleep 0.5
      xdotool keyup ctrl
    }
    # Let go outside the menu: nothing is chosen.
    close_menu() { xdotool mouseup 1; } ;;
  gtk)
    title=Builder keyboard_held=yes
    # No focus rings (drawn as CSS outlines): a passive grab taking the
    # hotkey sends the focused window a FocusOut, on which GTK wipes its
    # ring, racing the capture; the picture would then differ from the
    # screenshot taken before the press.
    mkdir -p "$HOME/.config/gtk-3.0"
    echo '* { outline-width: 0; }' >"$HOME/.config/gtk-3.0/gtk.css"
    x11_spawn gtk3-demo --run builder
    open_menu() { xdotool key F10; }
    close_menu() { xdotool key Escape; } ;;
  qt)
    title=Menus keyboard_held=yes
    x11_spawn "$(dpkg -L qtbase5-examples | grep -m1 '/mainwindows/menus/menus$')"
    open_menu() {
      local l t r b
      IFS=, read -r l t r b <<<"$($XWIN client-rect "$window")"
      xdotool mousemove $((r - 20)) $((b - 60)) click 3
    }
    close_menu() { xdotool key Escape; } ;;
  openbox)
    keyboard_held=yes
    start_xterm
    open_menu() { xdotool mousemove 700 500 click 3; }
    close_menu() { xdotool key Escape; } ;;
  *) fail "unknown program $program" ;;
esac
window=$(x11_window "$title")
x11_activate "$window"
sleep 1

# The windows mapped since the menu was opened: the menu and its submenus.
new_windows() { comm -13 <(echo "$before" | sort) <($XWIN toplevels | sort); }
menu_open() { [ -n "$(new_windows)" ]; }

echo "-- $program with its menu open"
before=$($XWIN toplevels)
# A program still starting up may drop the first attempt: up to three.
for attempt in 1 2 3; do
  open_menu
  xdotool mousemove 1023 767
  for i in $(seq 1 20); do menu_open && break; sleep 0.25; done
  menu_open && break
  close_menu
done
menu_open || fail "the menu did not open"
sleep 0.5
menus=$(new_windows)
[ "$($XWIN active)" = "$window" ] || fail "the active window is $($XWIN active), not $program's $window"
rects=("$($XWIN frame "$window")")
for m in $menus; do rects+=("$($XWIN rect "$m")"); done
echo "frame and menus: ${rects[*]}"
if [ "$keyboard_held" = yes ]; then
  $XWIN keyboard-held || fail "the open menu does not hold the keyboard"
else
  not $XWIN keyboard-held || fail "the open menu holds the keyboard"
fi
file=$(x11_capture_with ctrl+F1 "$folder" "$X11_WORK/menu.png")
[[ $(basename "$file") =~ ^vistrel[0-9]+\.$format$ ]] || fail "capture file $file is not named vistrel<tick>.$format"
$PY "$pictures/compare_capture.py" "$file" "$X11_WORK/menu.png" "$depth" "${rects[@]}" \
  || fail "the capture with the menu open differs"
close_menu
x11_wait_for "the menu has closed" not menu_open

echo "-- the pointer over the window in front, no menu"
IFS=, read -r l t r b <<<"$($XWIN client-rect "$window")"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
sleep 0.5
IFS=, read -r px py hx hy cw ch <<<"$($XWIN cursor)"
file=$(x11_capture_with ctrl+F1 "$folder" "$X11_WORK/pointer.png")
$PY "$pictures/compare_capture.py" "$file" "$X11_WORK/pointer.png" "$depth" "$($XWIN frame "$window")" \
  --cursor "$((px - hx)),$((py - hy)),$cw,$ch" || fail "the cursor is not drawn where it stands"

echo "-- the main window shows the last capture"
x11_activate "$VISTREL_WINDOW"
xdotool mousemove 1023 767
x11_still_screenshot "$X11_WORK/shown.png"
$PY "$pictures/compare_shown.py" "$file" "$X11_WORK/shown.png" "$depth" \
  --find-in "$($XWIN client-rect "$VISTREL_WINDOW")" || fail "the main window does not show the capture"

echo "-- SIGTERM ends it as closing the window does"
kill -TERM "$VISTREL_PID"
code=0
wait "$VISTREL_PID" || code=$?
VISTREL_PID=
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
$GRAB check ctrl+F1 || fail "a grab of Ctrl+F1 outlived the program"

echo "PASS: $program's menu captured at ${depth}-bit depth"
