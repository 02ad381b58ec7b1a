#!/usr/bin/env bash
# 200 captures in a row with the real Vistrel.exe: the process's memory stays
# flat (a picture or bitmap left behind per capture would add megabytes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"

vistrel_in_front
xdotool mousemove 1020 760
sleep 0.5

# This test's own Vistrel.exe: the one in its Wine prefix (other tests on the
# machine may run theirs at the same time).
pid=
for candidate in $(pgrep -x Vistrel.exe); do
  if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
    pid=$candidate
    break
  fi
done
[ -n "$pid" ] || fail "no Vistrel.exe process"
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

# press_and_collect N: N presses, each waiting for its file, which is removed.
press_and_collect() {
  local n=$1 i j
  for i in $(seq 1 "$n"); do
    xdotool key ctrl+F1
    for j in $(seq 1 400); do
      compgen -G "$app/*.bmp" >/dev/null && break
      sleep 0.01
    done
    compgen -G "$app/*.bmp" >/dev/null || fail "capture $i wrote no file"
    rm -f "$app"/*.bmp
  done
}

press_and_collect 20
before=$(resident_kb)
press_and_collect 200
after=$(resident_kb)
echo "resident memory after 20 captures: ${before} kB, after 220: ${after} kB"
[ "$after" -lt $((before + 4096)) ] || fail "memory grew by $((after - before)) kB over 200 captures"
kill -0 "$pid" || fail "Vistrel.exe has gone"
echo "PASS: 200 captures in a row"
