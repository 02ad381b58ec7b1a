#!/usr/bin/env bash
# The real vistrel on a headless KWin 5.27 (lib.sh), authorized for
# ScreenShot2 by a .desktop file naming the built executable, as the
# installed vistrel.desktop names the installed one. A capture with a
# program's popups open equals the test's own picture of the screen
# (ScreenShot2, pointer drawn, taken while the screen held still) inside the
# focused window and its popups and is white elsewhere in their box; the
# popups stay open. The windows' frames come from the test's own probe: a
# copy of the companion script that sends one reading to the test's
# receiver when it is loaded. Every case ends vistrel and finds nothing of
# it left loaded in KWin and its key free again.
#
# Cases: menu.qt, submenu.qt, menu.gtk, combo.gtk (a list reaching past its
# window), tooltip.gtk; hotkey.refused (KWin holds Ctrl+F1: the usual box at start, and
# a refused change keeps the old combination), hotkey.kept (chosen with the
# field and "変更", kept for the next start, which is ended by closing its
# window); pressed.foreign (another client's Pressed call is refused and
# makes no capture); start.failed (the bus name taken: vistrel ends at
# start with nothing loaded). The capture cases give their key with
# --hotkey.
# Usage: vistrel_e2e.sh CASE BUILD_TREE VISTREL
set -euo pipefail
source "$(dirname "$0")/lib.sh"
kwin_session "$@"
case_name=$1 tree=$2 vistrel=$3
CHECKS="$PY $KWIN_HERE/reading_checks.py"
QT_EXAMPLES=/usr/lib/x86_64-linux-gnu/qt5/examples/widgets
KEY=Ctrl+Shift+F5
PRESS=ctrl+shift+F5
shots=$KWIN_WORK/shots
[ -f "$tree/share/vistrel/kwin/vistrel-companion.js" ] || fail "the build tree holds no companion script"

kwin_desktop_file vistrel-test-vistrel "$vistrel" X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
kwin_setup

# The test's probe: the companion's own reading, sent to another name when
# the script is loaded, without a shortcut.
PROBE=$KWIN_WORK/probe.js
sed -e 's/^var SERVICE = .*/var SERVICE = "org.vistrel.TestProbe";/' -e 's/^registerShortcut(.*/pressed();/' \
  "$KWIN_HERE/../../src/companions/kwin/vistrel-companion.js" >"$PROBE"
grep -q '^pressed();' "$PROBE" || fail "the probe was not made from the companion script"
PROBED=$KWIN_WORK/probed
: >"$PROBED"
kwin_spawn "$PY" "$KWIN_HERE/vistrel_stand_in.py" "$PROBED" org.vistrel.TestProbe
kwin_wait_for "the probe's receiver is on the bus" sh -c 'qdbus | grep -qx " *org.vistrel.TestProbe"'

# probe: one reading of the screen, the last line of PROBED.
probe() {
  local before
  before=$(wc -l <"$PROBED")
  $KWIN_DBUS load "$PROBE" vistrel-test-probe >/dev/null
  kwin_wait_for "the probe's reading" sh -c "[ \$(wc -l <'$PROBED') -gt $before ]"
  $KWIN_DBUS unload vistrel-test-probe >/dev/null
}
# probe_until WHAT CHECK ARG...: probes until reading_checks.py's check
# passes on the newest reading.
probe_until() {
  local what=$1 check=$2 _
  shift 2
  for _ in $(seq 1 120); do
    probe
    $CHECKS "$check" "$PROBED" "$@" >/dev/null && return 0
    sleep 0.25
  done
  echo "-- the last reading: $(tail -n 1 "$PROBED")" >&2
  "$VISTREL_KWIN_SCREENSHOT" "$KWIN_WORK/failed.png" || true
  fail "no reading showed $what (the screen then: failed.png)"
}
held() { ! $KWIN_DBUS free "$1" >/dev/null; }

run=0
# start_vistrel ARG...: vistrel started on the KDE path, its script loaded
# and its window shown (with VISTREL_SHOWS=BOX: its box, and the window once
# the box is closed).
start_vistrel() {
  run=$((run + 1))
  VISTREL_LOG=$KWIN_WORK/vistrel-$run.log
  XDG_CURRENT_DESKTOP=KDE "$vistrel" --dir "$shots" --format png "$@" >"$VISTREL_LOG" 2>&1 &
  VISTREL_PID=$!
  KWIN_PIDS+=("$VISTREL_PID")
  kwin_wait_for "vistrel's script is loaded" $KWIN_DBUS loaded vistrel-companion
  [ -z "${VISTREL_SHOWS:-}" ] || close_box
  probe_until "vistrel's window" shown "$VISTREL_PID" Form1
  # In the screen's bottom right corner, away from the programs' windows
  # (which KWin centres) and their popups: it shows each capture, which
  # would change what a translucent popup or a rounded corner lets through.
  read -r left top right bottom < <($CHECKS shown "$PROBED" "$VISTREL_PID" Form1)
  kwin_move Form1 $((1280 - right + left)) $((800 - bottom + top))
  probe_until "vistrel's window in the corner" corner "$VISTREL_PID" Form1
}
# ended_cleanly: vistrel has ended with 0; nothing of it is loaded into KWin,
# and its key is free.
ended_cleanly() {
  local status=0
  wait "$VISTREL_PID" || status=$?
  [ "$status" -eq 0 ] || fail "vistrel ended with $status: $(cat "$VISTREL_LOG")"
  ! $KWIN_DBUS loaded vistrel-companion || fail "the companion is still loaded after vistrel ended"
  echo "ok: nothing of vistrel's is loaded into KWin after it ended"
  ! held "$KEY" || fail "$KEY is still held after vistrel ended: $($KWIN_DBUS free "$KEY")"
  echo "ok: $KEY is free again"
}
end_vistrel() {
  kill -TERM "$VISTREL_PID"
  ended_cleanly
}

captures() { ls "$shots" 2>/dev/null | grep -cE '^vistrel[0-9-]+\.png$' || true; }
# capture PID POPUPS: the key pressed on the still screen; the capture
# against the screen and the probe's reading; the window and its popups
# unchanged by the press (still open).
capture() {
  local pid=$1 popups=$2 before name
  VISTREL_SCREENSHOT_CURSOR=1 kwin_still_screenshot "$KWIN_WORK/screen.png"
  before=$(captures)
  kwin_input key "$PRESS"
  kwin_wait_for "a capture is saved" sh -c "[ \$(ls '$shots' | grep -cE '^vistrel[0-9-]+\\.png\$') -gt $before ]"
  name=$(ls -t "$shots" | grep -E '^vistrel[0-9-]+\.png$' | head -n 1)
  VISTREL_SCREENSHOT_CURSOR=1 kwin_screenshot "$KWIN_WORK/after.png"
  probe
  $PY "$KWIN_HERE/compare_capture.py" "$shots/$name" "$KWIN_WORK/screen.png" "$KWIN_WORK/after.png" "$PROBED" \
    "$pid" "$popups" ||
    fail "the capture is not the window with its popups"
}
# open_popups PID COUNT STEP...: the input steps, on a still screen, until
# the program shows COUNT popups.
open_popups() {
  local pid=$1 count=$2
  shift 2
  kwin_still_screenshot "$KWIN_WORK/closed.png"
  kwin_input "$@"
  probe_until "$count popups of the program" popups "$pid" "$count"
}
# spawn_focused CAPTION COMMAND...: a program whose window with that
# caption is given the focus; KWIN_SPAWNED is its pid.
spawn_focused() {
  local caption=$1
  shift
  kwin_spawn "$@"
  probe_until "the window \"$caption\" shown" shown "$KWIN_SPAWNED" "$caption"
  kwin_activate "$caption"
  probe_until "the window \"$caption\" in front" window "$KWIN_SPAWNED" "$caption"
}
# The pointer away from every window, so that no hover opens or closes a
# popup; it is drawn in the captures and the test's pictures alike.
kwin_input move 1279 799

# change_hotkey KEYS: vistrel's field given the keys and "変更" pressed, all
# from the keyboard: the button has the focus first, Tab leads to the field,
# Shift+Tab back.
change_hotkey() {
  kwin_activate Form1
  probe_until "vistrel's window in front" window "$VISTREL_PID" Form1
  kwin_input key tab key "$1" key shift+tab key space
}
# close_box: vistrel's error box is shown (a window of its own besides
# Form1); closed with Return once it is in front.
close_box() {
  local caption _
  probe_until "vistrel's box" other "$VISTREL_PID" Form1
  caption=$($CHECKS other "$PROBED" "$VISTREL_PID" Form1)
  echo "ok: vistrel shows a box: \"$caption\""
  kwin_activate "$caption"
  probe_until "the box in front" window "$VISTREL_PID" "$caption"
  kwin_input key return
  for _ in $(seq 1 120); do
    probe
    $CHECKS other "$PROBED" "$VISTREL_PID" Form1 >/dev/null || return 0
    sleep 0.25
  done
  fail "the box stayed"
}

case $case_name in
  menu.qt)
    start_vistrel --hotkey "$KEY"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+f
    capture "$KWIN_SPAWNED" 1
    end_vistrel ;;
  submenu.qt)
    # The Edit menu's last entry, Format, opens its submenu.
    start_vistrel --hotkey "$KEY"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+e
    open_popups "$KWIN_SPAWNED" 2 key up key right
    capture "$KWIN_SPAWNED" 2
    end_vistrel ;;
  menu.gtk)
    start_vistrel --hotkey "$KEY"
    spawn_focused Menus env GDK_BACKEND=wayland gtk3-demo --run menus
    open_popups "$KWIN_SPAWNED" 1 key F10
    capture "$KWIN_SPAWNED" 1
    end_vistrel ;;
  combo.gtk)
    # The combo box has the focus; Space drops its list, which reaches
    # above and below the window.
    start_vistrel --hotkey "$KEY"
    spawn_focused Popups env GDK_BACKEND=wayland "$PY" "$KWIN_HERE/../gnome_e2e/popup_window.py" combo
    open_popups "$KWIN_SPAWNED" 1 key space
    $CHECKS past "$PROBED" "$KWIN_SPAWNED" Popups || fail "the list does not reach past its window"
    echo "ok: the list reaches past its window"
    capture "$KWIN_SPAWNED" 1
    end_vistrel ;;
  tooltip.gtk)
    # GTK hides a tooltip at any key its window is given, Ctrl and Shift
    # too (as a person's Ctrl+Shift+F5 would): they go down first, then the
    # pointer resting on the button, the window's last row, shows its
    # tooltip, and F5, KWin's, leaves it.
    start_vistrel --hotkey "$KEY"
    spawn_focused Popups env GDK_BACKEND=wayland "$PY" "$KWIN_HERE/../gnome_e2e/popup_window.py" tooltip
    read -r left _ right bottom < <($CHECKS shown "$PROBED" "$KWIN_SPAWNED" Popups)
    x=$(((left + right) / 2)) y=$((bottom - 20))
    kwin_input down ctrl down shift
    open_popups "$KWIN_SPAWNED" 1 move $x $y move $((x + 1)) $((y + 1))
    PRESS=F5 capture "$KWIN_SPAWNED" 1
    kwin_input up shift up ctrl
    end_vistrel ;;
  hotkey.refused)
    # KWin's "Switch to Desktop 1" holds Ctrl+F1, the form's own
    # combination: the box at start, and KWin keeps its key.
    VISTREL_SHOWS=box start_vistrel
    holder=$($KWIN_DBUS free Ctrl+F1) && fail "nobody holds Ctrl+F1"
    grep -q vistrel-capture <<<"$holder" && fail "vistrel took Ctrl+F1: $holder"
    echo "ok: KWin keeps Ctrl+F1: $holder"
    # A refused change (F1 becomes Ctrl+F1 in the field) keeps the
    # combination held before.
    end_vistrel
    start_vistrel --hotkey "$KEY"
    kwin_wait_for "vistrel holds $KEY" held "$KEY"
    change_hotkey F1
    close_box
    held "$KEY" || fail "$KEY was let go after the refused change"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+f
    capture "$KWIN_SPAWNED" 1
    end_vistrel ;;
  hotkey.kept)
    # Chosen with the field: Shift+F5 becomes Ctrl+Shift+F5.
    VISTREL_SHOWS=box start_vistrel
    change_hotkey shift+F5
    conf=$XDG_CONFIG_HOME/vistrel/vistrel.conf
    kwin_wait_for "the chosen combination is written to vistrel.conf" grep -qx "combination=Ctrl + Shift + F5" "$conf"
    kwin_wait_for "vistrel holds $KEY" held "$KEY"
    end_vistrel
    # The next start holds it, and ends when its window is closed.
    start_vistrel
    kwin_wait_for "vistrel holds $KEY again" held "$KEY"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+f
    capture "$KWIN_SPAWNED" 1
    kwin_input key escape
    kwin_activate Form1
    probe_until "vistrel's window in front" window "$VISTREL_PID" Form1
    kwin_input key alt+F4
    ended_cleanly ;;
  pressed.foreign)
    # A reading as the script would send it, from the test's own
    # connection: refused, and no capture comes of it; the real press that
    # follows makes the one capture.
    start_vistrel --hotkey "$KEY"
    kwin_wait_for "vistrel holds $KEY" held "$KEY"
    answer=$($PY - "$(tail -n 1 "$PROBED")" <<'CALL'
import sys

import dbus

bus = dbus.SessionBus()
vistrel = dbus.Interface(bus.get_object("org.vistrel.Vistrel", "/org/vistrel/Vistrel"), "org.vistrel.Vistrel1")
try:
    vistrel.Pressed(sys.argv[1])
    print("accepted")
except dbus.DBusException as e:
    print(e.get_dbus_name())
CALL
)
    [ "$answer" == org.freedesktop.DBus.Error.AccessDenied ] || fail "a foreign Pressed was answered: $answer"
    echo "ok: a foreign Pressed is refused ($answer)"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+f
    capture "$KWIN_SPAWNED" 1
    [ "$(captures)" -eq 1 ] || fail "$(captures) captures, for one press"
    echo "ok: only the press made a capture"
    end_vistrel ;;
  start.failed)
    # Another program holds org.vistrel.Vistrel: vistrel says so in its box
    # and on stderr and ends with 1 once the box is closed, with nothing of
    # it loaded.
    kwin_spawn "$PY" "$KWIN_HERE/vistrel_stand_in.py" "$KWIN_WORK/readings"
    kwin_wait_for "the stand-in owns org.vistrel.Vistrel" sh -c 'qdbus | grep -qx " *org.vistrel.Vistrel"'
    VISTREL_LOG=$KWIN_WORK/start.log
    XDG_CURRENT_DESKTOP=KDE "$vistrel" --dir "$shots" --hotkey "$KEY" >"$VISTREL_LOG" 2>&1 &
    VISTREL_PID=$!
    KWIN_PIDS+=("$VISTREL_PID")
    probe_until "vistrel's box" shown "$VISTREL_PID" vistrel
    ! $KWIN_DBUS loaded vistrel-companion || fail "the companion is loaded while the start failed"
    ! held "$KEY" || fail "$KEY is held while the start failed"
    kwin_activate vistrel
    probe_until "the box in front" window "$VISTREL_PID" vistrel
    kwin_input key return
    status=0
    wait "$VISTREL_PID" || status=$?
    [ "$status" -eq 1 ] || fail "vistrel ended with $status: $(cat "$VISTREL_LOG")"
    grep -q "org.vistrel.Vistrel" "$VISTREL_LOG" || fail "vistrel did not say why: $(cat "$VISTREL_LOG")"
    echo "ok: vistrel ends at start: $(head -n 1 "$VISTREL_LOG")"
    ! $KWIN_DBUS loaded vistrel-companion || fail "the companion is loaded after a failed start"
    echo "ok: nothing is left loaded, $KEY is free" ;;
  *) fail "unknown case $case_name" ;;
esac
echo PASS
