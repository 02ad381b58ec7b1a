#!/usr/bin/env bash
# The last capture can still be pasted after the real vistrel quits, when a
# clipboard manager runs (Cinnamon's csd-clipboard here, the one GNOME's
# settings daemon has too): Qt hands the clipboard over at exit, and a paste
# of image/png afterwards gives the saved file's pixels (both decoded by
# Pillow). Without a manager nothing is promised, as for every X11 program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
csd-clipboard >"$X11_WORK/clipboard-manager.log" 2>&1 &
X11_PIDS+=($!)
x11_wait_for "the clipboard manager runs" \
  $PY -c 'from Xlib import display; d = display.Display(); exit(d.get_selection_owner(d.intern_atom("CLIPBOARD_MANAGER")) == 0)'

x11_start_vistrel --dir "$folder"
x11_activate "$VISTREL_WINDOW"
file=$(x11_capture_with ctrl+F1 "$folder" "$X11_WORK/shot.png")
x11_close_vistrel
[ "$VISTREL_EXIT_CODE" -eq 0 ] || fail "exit code $VISTREL_EXIT_CODE"

timeout 10 xclip -selection clipboard -t image/png -o >"$X11_WORK/pasted.png" \
  || fail "nothing to paste after vistrel quit"
$PY - "$X11_WORK/pasted.png" "$file" <<'PY' || fail "the pasted picture is not the last capture"
import sys
from PIL import Image, ImageChops
pasted, saved = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
print("pasted", pasted.size, "saved", saved.size)
sys.exit(pasted.size != saved.size or ImageChops.difference(pasted, saved).getbbox() is not None)
PY

echo "PASS: a paste after quitting gives the last capture"
