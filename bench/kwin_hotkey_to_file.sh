#!/usr/bin/env bash
# Hotkey to complete file on KDE Plasma (KWin 5.27) Wayland: the real vistrel
# on a headless KWin (tests/kwin_e2e) at 1600 x 1000, a 1200 x 800 GTK 3 window with its
# menu open; the key pressed through fake input, timed from the press to
# the capture's name (given only once the file is complete); the median of
# PRESSES after a warm-up. In the same run: Spectacle's active window to a
# file (`spectacle -b -n -a -o FILE`, XDG_SESSION_TYPE=wayland), timed from
# its start to its end with the file written; KWin's CaptureArea of the
# same box alone, the floor under vistrel's time; vistrel's and KWin's memory
# over 500 more captures; and, for the goal of at most twice the X11 time,
# vistrel's X11 press with a window of the same size in front
# (bench/x11_hotkey_to_file.sh at 1200 x 800, its screen-sized window).
# Prints each median and the ratios.
#
# Usage: bench/kwin_hotkey_to_file.sh [PRESSES]   (20 by default)
#        (after cmake --build --preset native; VISTREL_BUILD names another
#        build tree than build/native)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VISTREL_BUILD:-$root/build/native}
export VISTREL_KWIN_FAKE_INPUT=$build/tests/kwin_e2e/vistrel_kwin_fake_input
export VISTREL_KWIN_SCREENSHOT=$build/tests/kwin_e2e/vistrel_kwin_screenshot
for program in "$build/vistrel" "$VISTREL_KWIN_FAKE_INPUT" "$VISTREL_KWIN_SCREENSHOT"; do
  [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
source "$root/tests/kwin_e2e/lib.sh"
source "$root/tests/kwin_e2e/vistrel_lib.sh"
presses=${1:-20}
memory_captures=500
# Room for the 1200 x 800 window with its title bar.
export KWIN_WIDTH=1600 KWIN_HEIGHT=1000

# The X11 figure first, outside KWin's session: its own Xvfb and bus.
if [ -z "${KWIN_WORK:-}" ]; then
  x11=$(mktemp /tmp/vistrel-x11-bench.XXXXXX)
  VISTREL_BUILD=$build bash "$root/bench/x11_hotkey_to_file.sh" "$presses" png 1200x800 >"$x11" 2>&1 ||
    { cat "$x11" >&2; rm -f "$x11"; exit 1; }
  X11_MEDIAN=$(sed -n 's/^  vistrel (Ctrl+F1) *\([0-9.]*\) ms.*/\1/p' "$x11" | head -n 1)
  rm -f "$x11"
  [ -n "$X11_MEDIAN" ] || { echo "no X11 median" >&2; exit 1; }
  export X11_MEDIAN
fi
kwin_session "$@"

# median NAME: the median alone of the microseconds on stdin, in
# milliseconds; with the fastest and the slowest on stderr.
median() {
  $PY -c 'import statistics, sys
times = [float(line) / 1000 for line in sys.stdin]
m = statistics.median(times)
open(sys.argv[2], "w").write(f"{m:.1f}")
print(f"{sys.argv[1]}: median {m:.1f} ms (fastest {min(times):.1f}, slowest {max(times):.1f}) over {len(times)}",
      file=sys.stderr)' \
    "$1" "$KWIN_WORK/median"
  cat "$KWIN_WORK/median"
}
now_us() { echo $(($(date +%s%N) / 1000)); }
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

vistrel_kwin_setup "$build/vistrel"
# Pictures land in memory, so the disk does not time itself into the figures.
mkdir -p "$shots"
if mount -t tmpfs -o size=512m tmpfs "$shots" 2>/dev/null; then KWIN_MOUNTS+=("$shots"); fi
start_vistrel --hotkey "$KEY"
kwin_wait_for "vistrel holds $KEY" held "$KEY"
spawn_focused Popups env GDK_BACKEND=wayland "$PY" "$KWIN_HERE/../gnome_e2e/popup_window.py" menu 1200x800
open_popups "$KWIN_SPAWNED" 1 key F10
echo "-- the window and its menu: $(tail -n 1 "$PROBED" | $PY -c 'import json, sys
r = json.load(sys.stdin)
print([w["frame"] for w in r["windows"] if w["pid"] == int(sys.argv[1])])' "$KWIN_SPAWNED")"

# press COUNT: COUNT presses, each timed to its file (spun on, not slept
# on, for the time); the files are removed after.
press() {
  local i start name
  for i in $(seq 1 "$1"); do
    start=$(now_us)
    kwin_input key "$PRESS"
    until name=$(ls "$shots" | grep -E '^vistrel[0-9-]+\.png$'); do
      [ $(($(now_us) - start)) -lt 10000000 ] || fail "no capture for press $i"
    done
    echo $(($(now_us) - start))
    rm -f "$shots/$name"
  done
}
press 1 >/dev/null
vistrel_ms=$(press "$presses" | median "vistrel, press to complete file")
$CHECKS popups "$PROBED" "$KWIN_SPAWNED" 1 || fail "the menu closed"
# The floor under it: KWin's CaptureArea alone of the same box, through the
# tests' client (from the call to the last byte out of the pipe).
read -r bl bt br bb < <(tail -n 1 "$PROBED" | $PY -c 'import json, sys
r = json.load(sys.stdin)
f = [w["frame"] for w in r["windows"] if w["pid"] == int(sys.argv[1])]
print(min(b[0] for b in f), min(b[1] for b in f), max(b[2] for b in f), max(b[3] for b in f))' "$KWIN_SPAWNED")
"$VISTREL_KWIN_SCREENSHOT" --time "$((presses + 1))" "$bl" "$bt" $((br - bl)) $((bb - bt)) | tail -n +2 |
  $PY -c 'import sys; [print(int(float(line) * 1000)) for line in sys.stdin]' |
  median "CaptureArea alone of the same $((br - bl)) x $((bb - bt)) box" >/dev/null

spectacle_ms=none
if command -v spectacle >/dev/null; then
  for i in $(seq 0 "$presses"); do
    rm -f "$KWIN_WORK/spectacle.png"
    start=$(now_us)
    XDG_SESSION_TYPE=wayland spectacle -b -n -a -o "$KWIN_WORK/spectacle.png" >>"$KWIN_WORK/programs.log" 2>&1
    [ -s "$KWIN_WORK/spectacle.png" ] || fail "spectacle wrote no picture"
    [ "$i" -eq 0 ] || echo $(($(now_us) - start))
  done >"$KWIN_WORK/spectacle.times"
  spectacle_ms=$(median "spectacle -b -n -a -o FILE (active window, without its menu)" <"$KWIN_WORK/spectacle.times")
fi

kwin_pid=${KWIN_PIDS[0]}
vistrel_before=$(rss "$VISTREL_PID") kwin_before=$(rss "$kwin_pid")
press "$memory_captures" >/dev/null
vistrel_after=$(rss "$VISTREL_PID") kwin_after=$(rss "$kwin_pid")
echo "memory over $memory_captures more captures: vistrel VmRSS $vistrel_before -> $vistrel_after KiB," \
  "kwin_wayland VmRSS $kwin_before -> $kwin_after KiB"
echo "vistrel on X11, a 1200x800 window, press to complete file: median $X11_MEDIAN ms"
$PY -c 'import sys
k, s, x = sys.argv[1:4]
if s != "none":
    print(f"spectacle / vistrel on KWin: {float(s) / float(k):.1f}x")
print(f"vistrel on KWin / vistrel on X11: {float(k) / float(x):.1f}x (goal: at most 2x)")' \
  "$vistrel_ms" "$spectacle_ms" "$X11_MEDIAN"
end_vistrel
