#!/usr/bin/env bash
# The real vistrel beside a hostile X client (hostile_client.py): while it
# maps and destroys override-redirect popup menus as fast as it can, with
# malformed frame-extent, window-type and class properties, and points the
# root's _NET_ACTIVE_WINDOW at windows that are gone or with the wrong type,
# every press of Ctrl+F1 gives a file, no error box appears and vistrel
# keeps running.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
presses=${1:-40}

x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
x11_start_vistrel --dir "$folder"

$PY "$here/hostile_client.py" >"$X11_WORK/hostile.out" 2>&1 &
hostile=$!
X11_PIDS+=("$hostile")
x11_wait_for "the hostile client runs" grep -qx running "$X11_WORK/hostile.out"

for i in $(seq 1 "$presses"); do
  before=$(x11_captures "$folder" | wc -l)
  xdotool key ctrl+F1
  x11_wait_for "press $i gives a file" sh -c "[ \$(find '$folder' -maxdepth 1 -name '*.bmp' | wc -l) -gt $before ]"
  kill -0 "$VISTREL_PID" 2>/dev/null || fail "vistrel died at press $i"
  kill -0 "$hostile" 2>/dev/null || fail "the hostile client stopped at press $i: $(cat "$X11_WORK/hostile.out")"
done
kill "$hostile"
wait "$hostile" 2>/dev/null || true
echo "hostile client: $(tail -n 1 "$X11_WORK/hostile.out")"
count=$(x11_captures "$folder" | wc -l)
[ "$count" -eq "$presses" ] || fail "$count files for $presses presses"
not xdotool search --onlyvisible --name "^$X11_BOX_TITLE\$" >/dev/null || fail "an error box is shown"
# Ended by SIGTERM: the root's _NET_ACTIVE_WINDOW still holds the hostile
# client's last value, so the window manager cannot be asked to close it.
kill "$VISTREL_PID"
code=0
wait "$VISTREL_PID" || code=$?
VISTREL_PID=
[ "$code" -eq 0 ] || fail "exit code $code"
echo "PASS: $presses captures beside a hostile client"
