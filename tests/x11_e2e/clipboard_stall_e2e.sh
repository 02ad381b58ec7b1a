#!/usr/bin/env bash
# A program that asks for the capture on the clipboard again and again and
# never finishes reading it: the real vistrel holds at most a copy or two of
# the picture for it, however often it asks. The capture is of a window
# nearly as big as the 3840x2160 screen, so each answer is far larger than
# one X request and stays in the middle of an incremental transfer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

x11_setup 3840x2160x24
# Under AddressSanitizer freed blocks wait in quarantine, resident: counted
# here they would look like copies held.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
folder="$X11_WORK/captures"
mkdir -p "$folder"
x11_start_vistrel --dir "$folder"
x11_spawn $PY -c '
import signal
from Xlib import X, display
d = display.Display(); s = d.screen()
w = s.root.create_window(0, 0, 3800, 2100, 0, s.root_depth, X.InputOutput, X.CopyFromParent,
                         background_pixel=0x336699)
w.set_wm_name("big window"); w.map(); d.flush()
signal.pause()'
x11_activate "$(x11_window 'big window')"
capture=$(x11_capture_with ctrl+F1 "$folder" "$X11_WORK/screen.png")
size=$(stat -c %s "$capture")
echo "capture: $(basename "$capture"), $size bytes"

resident() { awk '/^VmRSS:/ { print $2 * 1024 }' "/proc/$VISTREL_PID/status"; }
before=$(resident)
$PY "$here/stalled_requester.py" image/bmp 20 >"$X11_WORK/requester.out" 2>&1 &
X11_PIDS+=($!)
x11_wait_for "every request is answered" grep -qx "requested 20" "$X11_WORK/requester.out"
after=$(resident)
grown=$((after - before))
echo "resident before $before, after 20 stalled requests $after: grown by $grown bytes"
[ "$grown" -le $((3 * size)) ] || fail "grew by $grown bytes for a picture of $size bytes"
kill -0 "$VISTREL_PID" || fail "vistrel ended"
echo "PASS: a stalled requester holds at most a copy or two of the picture"
