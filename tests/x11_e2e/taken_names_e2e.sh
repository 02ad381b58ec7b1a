#!/usr/bin/env bash
# What stands in the capture folder is never replaced, and the folder opened
# at start is the one written to:
#   taken names     every name vistrel<tick>.bmp of the next seconds holds
#                   a planted file: the capture lands as
#                   vistrel<tick>-2.bmp, every planted file as it was
#   swapped folder  the folder's path turned into a link to another folder
#                   while the program runs: the capture still goes into the
#                   folder it opened, none into the other
#   removed folder  the next capture makes the folder again at its path, as
#                   at start, with the same checks: made again open to all
#                   users, it is refused with a box that says so
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

x11_setup 1024x768x24

# The planted files: one file "planted", linked under vistrel<tick>.bmp for
# every tick (CLOCK_MONOTONIC milliseconds, as the program reads them) from
# now until at least ten seconds after the planting ends, however long that
# takes on a loaded machine.
plant() {
  $PY - "$1" <<'PYEOF'
import os, sys, time
folder = sys.argv[1]
now = lambda: int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000)
original = os.path.join(folder, "planted")
with open(original, "w") as f:
    f.write("planted")
end = now()
while end < now() + 10000:
    goal = now() + 15000
    for t in range(end, goal):
        os.link(original, os.path.join(folder, f"vistrel{t & 0xFFFFFFFF}.bmp"))
    end = goal
os.unlink(original)
PYEOF
}

# check_planted FOLDER: prints the one capture beside the planted files
# after checking that the planted file holds what it did under every name.
check_planted() {
  $PY - "$1" <<'PYEOF'
import os, re, sys
folder = sys.argv[1]
captures = []
for name in os.listdir(folder):
    if re.fullmatch(r"vistrel\d+\.bmp", name):
        with open(os.path.join(folder, name)) as f:
            if f.read() != "planted":
                sys.exit(f"planted file {name} was changed")
    else:
        captures.append(name)
if len(captures) != 1:
    sys.exit(f"not one capture beside the planted files: {captures}")
print(captures[0])
PYEOF
}

# wait_for_file GLOB: waits for a file matching GLOB and prints its path.
wait_for_file() {
  local i found
  for i in $(seq 1 120); do
    found=$(compgen -G "$1" | head -1 || true)
    if [ -n "$found" ]; then echo "$found"; return 0; fi
    sleep 0.25
  done
  fail "no file $1 appeared"
}

folder=$X11_WORK/shots
mkdir "$folder"
x11_start_vistrel --dir "$folder"
x11_activate "$VISTREL_WINDOW"

echo "-- taken names"
plant "$folder"
xdotool key ctrl+F1
wait_for_file "$folder/vistrel*-2.bmp" >/dev/null
capture=$(check_planted "$folder")
echo "capture: $capture"
tick=$(sed -nE 's/^vistrel([0-9]+)-2\.bmp$/\1/p' <<<"$capture")
[ -n "$tick" ] || fail "the capture is named $capture, not vistrel<tick>-2.bmp"
[ "$(head -c 2 "$folder/$capture")" = BM ] || fail "$capture is no BMP file"
[ "$(cat "$folder/vistrel$tick.bmp")" = planted ] || fail "vistrel$tick.bmp was changed"
left=$(ls -A "$folder" | grep '^\.' || true)
[ -z "$left" ] || fail "temporary files left: $left"

echo "-- swapped folder"
find "$folder" -name 'vistrel*.bmp' -delete
mv "$folder" "$X11_WORK/opened"
mkdir "$X11_WORK/elsewhere"
ln -s "$X11_WORK/elsewhere" "$folder"
xdotool key ctrl+F1
capture=$(wait_for_file "$X11_WORK/opened/vistrel*.bmp")
echo "capture: $capture"
[ -z "$(ls -A "$X11_WORK/elsewhere")" ] || fail "a file went into the folder the link leads to"

echo "-- removed folder"
# Removed while the program runs: the next capture makes it again at its
# path, as at start.
rm -rf "$X11_WORK/opened" "$folder"
xdotool key ctrl+F1
capture=$(wait_for_file "$folder/vistrel*.bmp")
echo "capture: $capture"
[ -d "$folder" ] && [ ! -L "$folder" ] || fail "the folder was not made again"
[ "$(head -c 2 "$capture")" = BM ] || fail "$capture is no BMP file"
[ -z "$(ls -A "$X11_WORK/elsewhere")" ] || fail "a file went into the folder the link led to"

echo "-- removed folder, made again open to all"
# Checked again as at start: a folder others can write to is refused.
rm -rf "$folder"
mkdir -m 777 "$folder"
xdotool key ctrl+F1
text=$(x11_error_box)
echo "error box: $text"
grep -qF "the capture folder $folder can be written to by other users" <<<"$text" ||
  fail "the error box says \"$text\""
x11_close_error_box
[ -z "$(ls -A "$folder")" ] || fail "a capture went into a folder open to all"

x11_close_vistrel
[ "$VISTREL_EXIT_CODE" -eq 0 ] || fail "exit code $VISTREL_EXIT_CODE"
echo "PASS: taken names and the folder held open"
