#!/usr/bin/env bash
# On a headless KWin 5.27 (tests/kwin_e2e/lib.sh): what pastes that begin and
# never read cost the program holding the clipboard. The clipboard's driver
# offers a 3000 x 2000 picture (a 24 MB BMP); pasters through data control
# begin 1, then 16, then 64 more BMP pastes and read only their first byte;
# the driver's resident memory after each, and the time a PNG paste by
# wl-paste then takes (its encoding at the first request included).
# Usage: kwin_clipboard_stall.sh BUILD_TREE
# (the tree's vistrel_kwin_* helpers built)
set -euo pipefail
source "$(dirname "$0")/../tests/kwin_e2e/lib.sh"
tree=${1:?usage: kwin_clipboard_stall.sh BUILD_TREE}
helpers=$tree/tests/kwin_e2e
export VISTREL_KWIN_FAKE_INPUT=${VISTREL_KWIN_FAKE_INPUT:-$helpers/vistrel_kwin_fake_input}
export VISTREL_KWIN_SCREENSHOT=${VISTREL_KWIN_SCREENSHOT:-$helpers/vistrel_kwin_screenshot}
kwin_session "$@"

kwin_setup
commands=$KWIN_WORK/commands answers=$KWIN_WORK/answers
mkfifo "$commands"
: >"$answers"
kwin_spawn "$helpers/vistrel_kwin_clipboard_driver" "$commands" "$answers"
driver=$KWIN_SPAWNED
kwin_wait_for "the driver is connected" grep -qx ready "$answers"
echo "offer $KWIN_WORK/big 3000 2000 7" >"$commands"
kwin_wait_for "the picture is offered" grep -qxF "offered $KWIN_WORK/big" "$answers"

resident_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$driver/status"; }
echo "offered, nothing pasted: $(resident_mb) MB resident"
total=0
for count in 1 16 64; do
  kwin_spawn "$helpers/vistrel_kwin_stalled_paste" image/bmp "$count" "$KWIN_WORK/stalled-$count"
  kwin_wait_for "$count pastes have begun" grep -qx "stalled $count" "$KWIN_WORK/stalled-$count"
  total=$((total + count))
  echo "after $total stalled BMP pastes: $(resident_mb) MB resident, $(ls /proc/$driver/fd | wc -l) descriptors"
done
start=$(date +%s%N)
bytes=$(wl-paste --type image/png | wc -c)
echo "a PNG paste past them: $bytes bytes in $((($(date +%s%N) - start) / 1000000)) ms"
echo "after it: $(resident_mb) MB resident"
