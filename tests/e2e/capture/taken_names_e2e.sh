#!/usr/bin/env bash
# A capture never replaces an earlier file: with every name Vistrel<tick>.bmp
# of the coming seconds holding a planted file, the capture lands as
# Vistrel<tick>-2.bmp and every planted file stays as it was.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"

vistrel_in_front
sleep 0.5

now_ms() { python3 -c 'import time; print(int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000))'; }

# wait_for_file GLOB: waits for a file matching GLOB and prints its path.
wait_for_file() {
  local i found
  for i in $(seq 1 240); do
    found=$(compgen -G "$1" | head -1 || true)
    if [ -n "$found" ]; then echo "$found"; return 0; fi
    sleep 0.25
  done
  fail "no file $1 appeared"
}

# Wine's tick count need not be this system's clock: a first capture tells
# how far apart they are.
xdotool key ctrl+F1
first=$(wait_for_file "$app/Vistrel*.bmp")
offset=$(( $(sed -nE 's/.*Vistrel([0-9]+)\.bmp$/\1/p' <<<"$first") - $(now_ms) ))
rm -f "$first"
echo "Wine's tick is this clock + ${offset} ms"

# One file "planted", linked under Vistrel<tick>.bmp for every tick from five
# seconds back until at least ten seconds after the planting ends.
python3 - "$app" "$offset" <<'PYEOF'
import os, sys, time
folder, offset = sys.argv[1], int(sys.argv[2])
tick = lambda: int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000) + offset
original = os.path.join(folder, "planted")
with open(original, "w") as f:
    f.write("planted")
end = tick() - 5000
while end < tick() + 10000:
    goal = tick() + 15000
    for t in range(end, goal):
        os.link(original, os.path.join(folder, f"Vistrel{t & 0xFFFFFFFF}.bmp"))
    end = goal
os.unlink(original)
PYEOF

xdotool key ctrl+F1
wait_for_file "$app/Vistrel*-2.bmp" >/dev/null
capture=$(python3 - "$app" <<'PYEOF'
import os, re, sys
folder = sys.argv[1]
captures = []
for name in os.listdir(folder):
    if re.fullmatch(r"Vistrel\d+\.bmp", name):
        with open(os.path.join(folder, name)) as f:
            if f.read() != "planted":
                sys.exit(f"planted file {name} was changed")
    elif name not in ("Vistrel.exe", "probe.exe"):
        captures.append(name)
if len(captures) != 1:
    sys.exit(f"not one capture beside the planted files: {captures}")
print(captures[0])
PYEOF
)
echo "capture: $capture"
tick=$(sed -nE 's/^Vistrel([0-9]+)-2\.bmp$/\1/p' <<<"$capture")
[ -n "$tick" ] || fail "the capture is named $capture, not Vistrel<tick>-2.bmp"
[ "$(head -c 2 "$app/$capture")" = BM ] || fail "$capture is no BMP file"
[ "$(cat "$app/Vistrel$tick.bmp")" = planted ] || fail "Vistrel$tick.bmp was changed"
e2e_probe dialog-text Vistrel >/dev/null && fail "an error box is shown"
echo "PASS: a capture beside a planted file of its name"
