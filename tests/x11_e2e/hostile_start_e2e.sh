#!/usr/bin/env bash
# The real vistrel started and ended the careless ways a desktop does:
# streams: with stdout and stderr closed, on a server without MIT-SHM (so it
#   warns at start and at each capture): it keeps running and captures;
# saves:
# - SIGHUP (its terminal closed) in the middle of a save: it ends with code
#   0 once the save is complete, the hotkey released, nothing half-written;
# - SIGKILL in the middle of such a save: nothing is left, neither then nor
#   after the next start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# start_paused FOLDER: starts vistrel with its saves into FOLDER held at
# their first write by the shim (the script's second argument), presses the
# hotkey and waits until the save is held there.
start_paused() {
  rm -f "$1.saving" "$1.go on"
  VISTREL_PAUSE_SAVES_IN=$1 LD_PRELOAD=$shim ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    x11_start_vistrel --dir "$1"
  xdotool key ctrl+F1
  x11_wait_for "a save is under way" test -e "$1.saving"
}

# no_leftovers FOLDER: nothing in FOLDER but complete captures.
no_leftovers() {
  local left
  left=$(ls -A "$1" | grep -v -E '^vistrel[0-9]+(-[0-9]+)?\.bmp$' || true)
  [ -z "$left" ] || fail "left in the capture folder: $left"
}

part=${1:?streams or saves}

if [ "$part" = streams ]; then
echo "-- stdout and stderr closed, warnings on the way"
X11_XVFB_ARGS="-extension MIT-SHM" x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
"$VISTREL_BIN" --dir "$folder" >&- 2>&- &
VISTREL_PID=$!
VISTREL_WINDOW=$(x11_window Form1)
x11_capture_with ctrl+F1 "$folder" "$X11_WORK/first.png" >/dev/null
x11_capture_with ctrl+F1 "$folder" "$X11_WORK/second.png" >/dev/null
kill -0 "$VISTREL_PID" || fail "vistrel ended"
x11_close_vistrel
[ "$VISTREL_EXIT_CODE" -eq 0 ] || fail "exit code $VISTREL_EXIT_CODE"
echo "PASS: closed streams"
exit 0
fi

shim=${2:?the paused-save shim}
echo "-- SIGHUP in the middle of a save"
x11_setup 1920x1080x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
start_paused "$folder"
kill -HUP "$VISTREL_PID"
touch "$folder.go on"
code=0
wait "$VISTREL_PID" || code=$?
VISTREL_PID=
[ "$code" -eq 0 ] || fail "exit code $code after SIGHUP"
$GRAB check ctrl+F1 || fail "Ctrl+F1 is still grabbed after SIGHUP"
no_leftovers "$folder"
[ "$(x11_captures "$folder" | wc -l)" -eq 1 ] || fail "the save under way was not completed"

echo "-- SIGKILL in the middle of a save, then the next start"
rm -f "$folder"/*
start_paused "$folder"
kill -KILL "$VISTREL_PID"
wait "$VISTREL_PID" 2>/dev/null || true
VISTREL_PID=
no_leftovers "$folder"
x11_start_vistrel --dir "$folder"
no_leftovers "$folder"
x11_close_vistrel

echo "PASS: SIGHUP and SIGKILL in a save"
