# shellcheck shell=bash
# Steps of the tests and benches that run the real vistrel on a headless KWin
# (after lib.sh): vistrel authorized for ScreenShot2 by a .desktop file naming
# the built executable, as the installed vistrel.desktop names the installed
# one; the test's own probe of the screen (a copy of the companion script
# that sends one reading to the test's receiver when it is loaded, without
# a shortcut); vistrel started and ended; a capture against the test's own
# picture of the screen.

CHECKS="$PY $KWIN_HERE/reading_checks.py"
QT_EXAMPLES=/usr/lib/x86_64-linux-gnu/qt5/examples/widgets
KEY=Ctrl+Shift+F5
PRESS=ctrl+shift+F5

# vistrel_kwin_setup VISTREL [unauthorized]: KWin started (kwin_setup) with
# VISTREL authorized (unless asked otherwise), the probe's receiver on the
# bus, the pointer in the screen's corner; captures go to $shots.
vistrel_kwin_setup() {
  VISTREL=$1 shots=$KWIN_WORK/shots
  [ "${2:-}" == unauthorized ] ||
    kwin_desktop_file vistrel-test-vistrel "$1" X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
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
  # The pointer away from every window, so that no hover opens or closes a
  # popup; it is drawn in the captures and the test's pictures alike.
  kwin_input move $((KWIN_WIDTH - 1)) $((KWIN_HEIGHT - 1))
}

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
  XDG_CURRENT_DESKTOP=KDE "$VISTREL" --dir "$shots" --format png "$@" >"$VISTREL_LOG" 2>&1 &
  VISTREL_PID=$!
  KWIN_PIDS+=("$VISTREL_PID")
  kwin_wait_for "vistrel's script is loaded" $KWIN_DBUS loaded vistrel-companion
  [ -z "${VISTREL_SHOWS:-}" ] || close_box
  probe_until "vistrel's window" shown "$VISTREL_PID" Form1
  # In the screen's bottom right corner, away from the programs' windows
  # (which KWin centres) and their popups: it shows each capture, which
  # would change what a translucent popup or a rounded corner lets through.
  read -r left top right bottom < <($CHECKS shown "$PROBED" "$VISTREL_PID" Form1)
  kwin_move Form1 $((KWIN_WIDTH - right + left)) $((KWIN_HEIGHT - bottom + top))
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
  # KWin lists X11 programs' menus to no script: the test adds them itself.
  [ -z "${DISPLAY:-}" ] || $PY "$KWIN_HERE/x11_menus.py" "$PROBED" >/dev/null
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

