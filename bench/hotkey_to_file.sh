#!/usr/bin/env bash
# Whole-run timing under Wine: from the Ctrl+F1 key press (sent with xdotool)
# to the capture file standing complete beside Vistrel.exe, timed by
# hyperfine over repeated presses. Vistrel's own window is in front, on a
# 1024x768 screen of the given depth.
#
# Usage: bench/hotkey_to_file.sh [DEPTH]   (after scripts/test.sh has built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
depth=${1:-24}
exe="$root/build/windows/Vistrel.exe"
[ -f "$exe" ] || { echo "build first: scripts/test.sh (or cmake --build --preset windows)" >&2; exit 1; }
source "$root/scripts/wine-env.sh"
trap vistrel_env_stop EXIT

vistrel_start_xvfb "$depth"
vistrel_new_prefix
vistrel_configure_prefix 96
app="$VISTREL_PREFIX_DIR/app"
mkdir -p "$app"
cp "$exe" "$app/"
(cd "$app" && exec wine Vistrel.exe >/dev/null 2>&1) &
sleep 5

# One press, then wait until a new capture file is there; the files are
# written to a temporary name and moved, so a present file is complete.
press=$(mktemp)
cat >"$press" <<SH
n=\$(ls "$app" | grep -c '\.bmp\$' || true)
xdotool key ctrl+F1
while [ "\$(ls "$app" | grep -c '\.bmp\$' || true)" -le "\$n" ]; do sleep 0.002; done
SH
hyperfine --warmup 3 --runs 30 --shell=none "bash $press" \
  --prepare "bash -c 'sleep 0.05'" \
  --export-markdown "$VISTREL_PREFIX_DIR/hotkey.md"
rm -f "$press"
