#!/usr/bin/env bash
# On a headless KWin 5.27 (tests/kwin_e2e/lib.sh): ScreenShot2's CaptureArea of
# 1200 x 800 pixels, from the call to the last byte out of the pipe, through
# the tests' authorized client; and the companion script's press-to-reading
# time, from starting the fake-input client that presses the key to the
# stand-in for Vistrel having the reading; Spectacle's active-window capture
# to a file where it is installed. Prints the first and the median.
# Usage: kwin_capture_area.sh BUILD_TREE [COUNT]
# (the tree's vistrel_kwin_fake_input and vistrel_kwin_screenshot built)
set -euo pipefail
source "$(dirname "$0")/../tests/kwin_e2e/lib.sh"
tree=${1:?usage: kwin_capture_area.sh BUILD_TREE [COUNT]}
export VISTREL_KWIN_FAKE_INPUT=${VISTREL_KWIN_FAKE_INPUT:-$tree/tests/kwin_e2e/vistrel_kwin_fake_input}
export VISTREL_KWIN_SCREENSHOT=${VISTREL_KWIN_SCREENSHOT:-$tree/tests/kwin_e2e/vistrel_kwin_screenshot}
kwin_session "$@"
count=${2:-50}

# summary NAME [PER_MS]: the first and the median of the times on stdin, in
# milliseconds (or in 1/PER_MS of one).
summary() {
  $PY -c 'import statistics, sys
times = [float(line) / float(sys.argv[2]) for line in sys.stdin]
print(f"{sys.argv[1]}: first {times[0]:.1f} ms, median {statistics.median(times):.1f} ms over {len(times)}")' "$1" "${2:-1}"
}

kwin_setup
QT_QPA_PLATFORM=wayland kwin_spawn /usr/lib/x86_64-linux-gnu/qt5/examples/widgets/mainwindows/menus/menus
"$VISTREL_KWIN_SCREENSHOT" --time "$count" 40 0 1200 800 | summary "CaptureArea 1200x800"

# What a KDE user binds to a key instead: Spectacle's active window, written
# to a file (authorized by its own installed .desktop file).
if command -v spectacle >/dev/null; then
  for i in $(seq 1 "$((count < 10 ? count : 10))"); do
    rm -f "$KWIN_WORK/spectacle.png"
    start=$(date +%s%N)
    XDG_SESSION_TYPE=wayland spectacle -b -n -a -o "$KWIN_WORK/spectacle.png" >>"$KWIN_WORK/programs.log" 2>&1
    [ -s "$KWIN_WORK/spectacle.png" ] || fail "spectacle wrote no picture"
    echo $((($(date +%s%N) - start) / 1000))
  done | summary "spectacle -b -n -a (active window to a PNG file)" 1000
fi

kwin_start_companion "$tree"
readings=$KWIN_READINGS
kwin_wait_for "the key is granted" sh -c "$KWIN_DBUS set-key Ctrl+Shift+F5 | grep -qvx '\\[0\\]'"
for i in $(seq 1 "$count"); do
  start=$(date +%s%N)
  kwin_input key ctrl+shift+F5
  # Spun, not slept on, for the time; a reading that never comes ends it.
  until [ "$(wc -l <"$readings")" -ge "$i" ]; do
    [ $(($(date +%s%N) - start)) -lt 10000000000 ] || fail "no reading for press $i"
  done
  echo $((($(date +%s%N) - start) / 1000))
done | summary "press to reading" 1000
$KWIN_DBUS unload vistrel-companion >/dev/null
