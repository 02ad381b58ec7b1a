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
# Cases: menu.qt, submenu.qt, menu.gtk (and the capture pasted from the
# clipboard), combo.gtk (a list reaching past its
# window), tooltip.gtk; hotkey.refused (KWin holds Ctrl+F1: the usual box at start, and
# a refused change keeps the old combination), hotkey.kept (chosen with the
# field and "変更", kept for the next start, which is ended by closing its
# window); pressed.foreign (another client's Pressed call is refused and
# makes no capture); start.failed (the bus name taken: vistrel ends at
# start with nothing loaded); start.after-crash (a killed run's script
# loaded: the next start loads it again); menu.x11 (KWin with Xwayland: an
# X11 program's menu, which KWin lists to no script, kept from Xwayland); capture.unauthorized (no
# .desktop file authorizes the executable: a box, no file). The capture cases give their key with
# --hotkey.
# Usage: vistrel_e2e.sh CASE BUILD_TREE VISTREL
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/vistrel_lib.sh"
kwin_session "$@"
case_name=$1 tree=$2 vistrel=$3
[ -f "$tree/share/vistrel/kwin/vistrel-companion.js" ] || fail "the build tree holds no companion script"

if [ "$case_name" == menu.x11 ]; then
  # KWin tells Xwayland's display only to the programs it starts itself
  # (and splits their command at spaces): one writes it down.
  tell_display=$KWIN_WORK/tell-display
  printf '#!/bin/sh\necho "$DISPLAY" >"%s"\n' "$KWIN_WORK/display" >"$tell_display"
  chmod +x "$tell_display"
  KWIN_EXTRA_ARGUMENTS=(--xwayland "$tell_display")
fi
if [ "$case_name" == capture.unauthorized ]; then
  vistrel_kwin_setup "$vistrel" unauthorized
else
  vistrel_kwin_setup "$vistrel"
fi

case $case_name in
  menu.qt)
    start_vistrel --hotkey "$KEY"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+f
    capture "$KWIN_SPAWNED" 1
    end_vistrel ;;
  menu.x11)
    command -v xterm >/dev/null && command -v xdotool >/dev/null && command -v xwininfo >/dev/null ||
      { echo "SKIP: xterm, xdotool or xwininfo missing"; exit 77; }
    kwin_wait_for "KWin's program has told Xwayland's display" test -s "$KWIN_WORK/display"
    DISPLAY=$(cat "$KWIN_WORK/display")
    export DISPLAY
    echo "-- Xwayland on $DISPLAY"
    start_vistrel --hotkey "$KEY"
    spawn_focused xterm xterm -title xterm
    # Fake input reaches no X11 program's menu; XTEST inside Xwayland does.
    # Ctrl and the button held keep xterm's main menu open.
    read -r left top right bottom < <($CHECKS shown "$PROBED" "$KWIN_SPAWNED" xterm)
    xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) keydown ctrl mousedown 1
    kwin_wait_for "xterm's menu open on Xwayland" sh -c "[ \$($PY '$KWIN_HERE/x11_menus.py' '$PROBED') -eq 1 ]"
    kwin_still_screenshot "$KWIN_WORK/opened.png"
    capture "$KWIN_SPAWNED" 1
    # Let go off the menu, so that no entry of it is chosen.
    xdotool mousemove 0 0 mouseup 1 keyup ctrl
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
    # Offered while another program's window had the focus, the capture is
    # on the clipboard: a Wayland program of the test's, focused, pastes it.
    latest=$(ls -t "$shots" | grep -E '^vistrel[0-9-]+\.png$' | head -n 1)
    GDK_BACKEND=wayland kwin_spawn "$PY" "$KWIN_HERE/../gnome_e2e/clipboard_reader.py" "$KWIN_WORK/pasted.png"
    reader=$KWIN_SPAWNED
    kwin_wait_for "the reader has pasted" sh -c "! kill -0 $reader"
    [ -s "$KWIN_WORK/pasted.png" ] || fail "nothing pasted"
    "$PY" "$KWIN_HERE/same_picture.py" "$KWIN_WORK/pasted.png" "$shots/$latest" || fail "the pasted picture is not the capture"
    echo "ok: a focused program pastes the capture"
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
    kwin_still_screenshot "$KWIN_WORK/closed.png"
    # A program still busy when the pointer comes may miss its coming and
    # show no hover: the pointer leaves and comes back until the tooltip is
    # there.
    for attempt in $(seq 1 15); do
      kwin_input move $((KWIN_WIDTH - 1)) $((KWIN_HEIGHT - 1)) move $x $y move $((x + 1)) $((y + 1))
      shown=no
      for _ in $(seq 1 8); do
        probe
        if $CHECKS popups "$PROBED" "$KWIN_SPAWNED" 1; then shown=yes; break; fi
        sleep 0.25
      done
      [ "$shown" == no ] || break
    done
    [ "$shown" == yes ] || fail "no tooltip after $attempt comings of the pointer"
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
  start.after-crash)
    # A run killed outright leaves its script loaded and its key with the
    # action; the next start unloads the name, loads the script again and
    # captures, and its end leaves nothing.
    start_vistrel --hotkey "$KEY"
    kwin_wait_for "vistrel holds $KEY" held "$KEY"
    kill -KILL "$VISTREL_PID"
    wait "$VISTREL_PID" 2>/dev/null || true
    $KWIN_DBUS loaded vistrel-companion || fail "the killed run's script is not loaded (nothing to try)"
    echo "ok: the killed run's script stays loaded"
    start_vistrel --hotkey "$KEY"
    kwin_wait_for "vistrel holds $KEY" held "$KEY"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    open_popups "$KWIN_SPAWNED" 1 key alt+f
    capture "$KWIN_SPAWNED" 1
    end_vistrel ;;
  capture.unauthorized)
    # No .desktop file names the executable: KWin refuses its pictures, the
    # press gives the box (which says what is missing) and no file.
    start_vistrel --hotkey "$KEY"
    kwin_wait_for "vistrel holds $KEY" held "$KEY"
    spawn_focused Menus env QT_QPA_PLATFORM=wayland "$QT_EXAMPLES/mainwindows/menus/menus"
    kwin_input key "$PRESS"
    close_box
    [ "$(captures)" -eq 0 ] || fail "a capture was saved without KWin's picture"
    echo "ok: no capture without KWin's picture"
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
