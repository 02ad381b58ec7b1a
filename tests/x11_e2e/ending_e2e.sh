#!/usr/bin/env bash
# The real vistrel when its surroundings change under it:
# - the keyboard mapping changes (xmodmap moves F1 to another keycode): Ctrl+F1
#   still captures and the old keycode does nothing; moved onto a key whose
#   Ctrl combination another client holds, the hotkey is refused with the
#   usual error box;
# - killed with SIGKILL after a capture: its shared-memory segments were
#   marked for removal while it ran and none is left once it is gone;
# - the X server ends under it: exit code 1 and one line on stderr that
#   names the lost server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"

# A keycode that gives no keysym, above the given one.
unused_keycode_after() {
  xmodmap -pke | awk -v after="$1" '$1 == "keycode" && $2 > after && NF == 3 && !found { print $2; found = 1 }'
}

echo "-- F1 moved to another keycode"
x11_start_vistrel --dir "$folder"
old=$(xmodmap -pke | awk '$1 == "keycode" && $4 == "F1" && !found { print $2; found = 1 }')
new=$(unused_keycode_after 8)
[ -n "$old" ] && [ -n "$new" ] || fail "no keycode to move F1 to"
[ -z "$(xmodmap -pke | awk '$4 == "F20"')" ] || fail "F20 must be free to stand for F1's old key"
# F20 on the old key lets xdotool press it.
xmodmap -e "keycode $old = F20" -e "keycode $new = F1"
x11_wait_for "vistrel holds Ctrl+F1 on keycode $new" $GRAB held ctrl+F1
x11_capture_with ctrl+F1 "$folder" "$X11_WORK/moved.png" >/dev/null
x11_no_capture_with ctrl+F20 "$folder"
$GRAB check ctrl+F20 || fail "the old keycode is still grabbed"

echo "-- F1 moved onto a key another client holds with Ctrl"
held=$(unused_keycode_after "$new")
xmodmap -e "keycode $held = F21"
$GRAB hold ctrl+F21 >"$X11_WORK/holder.out" 2>&1 &
holder=$!
X11_PIDS+=("$holder")
x11_wait_for "another client holds Ctrl+F21" grep -qx holding "$X11_WORK/holder.out"
xmodmap -e "keycode $new =" -e "keycode $held = F1"
text=$(x11_error_box)
[ "$text" = "ホットキー Ctrl + F1 を登録できません." ] || fail "the error box says \"$text\""
x11_close_error_box

echo "-- SIGKILL leaves no shared-memory segment"
# Segments are told apart by the process that created them.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid { print $1 }'; }
kill "$VISTREL_PID" "$holder"
wait "$VISTREL_PID" || true
x11_start_vistrel --dir "$folder"
x11_capture_with ctrl+F1 "$folder" "$X11_WORK/before-kill.png" >/dev/null
ours=$(segments_of "$VISTREL_PID")
[ -n "$ours" ] || fail "vistrel made no shared-memory segment to check"
for id in $ours; do
  [ "$(ipcs -m | awk -v id="$id" '$2 == id { print $7 }')" = dest ] \
    || fail "segment $id is not marked for removal while vistrel runs"
done
echo "segments of vistrel, marked for removal: $(echo $ours)"
kill -9 "$VISTREL_PID"
wait "$VISTREL_PID" 2>/dev/null || true
killed=$VISTREL_PID
VISTREL_PID=
x11_wait_for "the server has let go of the killed program's segments" \
  sh -c "[ -z \"\$(ipcs -m -p | awk -v pid=$killed '\$3 == pid')\" ]"

echo "-- the X server ends under vistrel"
"$VISTREL_BIN" --dir "$folder" >"$X11_WORK/stdout.log" 2>"$X11_WORK/stderr.log" &
VISTREL_PID=$!
x11_window Form1 >/dev/null
x11_capture_with ctrl+F1 "$folder" "$X11_WORK/last.png" >/dev/null
lines_before=$(wc -l <"$X11_WORK/stderr.log")
kill -9 "${X11_PIDS[0]}"  # Xvfb
code=0
wait "$VISTREL_PID" || code=$?
VISTREL_PID=
after=$(tail -n +$((lines_before + 1)) "$X11_WORK/stderr.log")
echo "exit code $code; stderr after the server ended: $after"
[ "$code" -eq 1 ] || fail "exit code $code, not 1"
[ "$after" = "vistrel: lost the connection to the X server $DISPLAY" ] \
  || fail "stderr is not the one line naming the lost server"

echo "PASS: keyboard remapped, killed, server lost"
