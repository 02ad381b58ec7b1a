#!/usr/bin/env bash
# The real Vistrel.exe under Wine at a given depth puts each capture on the
# clipboard: after Ctrl+F1 with notepad's File menu open, another program
# reads the clipboard's DIB and gets the saved file's picture (both decoded by
# Pillow). While another program keeps the clipboard open, a press still
# saves its capture, shows no box, and the clipboard keeps the earlier one.
# The picture is only announced until a program asks for it, so a paste
# after Vistrel has closed must still give the last capture.
#
# Usage: clipboard_e2e.sh DEPTH
set -euo pipefail
depth=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/capture_lib.sh"
compare="/usr/bin/python3 $here/compare_clipboard.py"

vistrel_with_notepad_menu "$depth"
first=$(capture_with_hotkey "$E2E_WORK/menu.png")
e2e_probe clipboard-dib "$(winepath -w "$E2E_WORK/clipboard1.bmp")" || fail "no DIB on the clipboard"
$compare "$first" "$E2E_WORK/clipboard1.bmp" || fail "the clipboard does not hold the saved capture"

echo "-- a clipboard kept open by another program"
xdotool key Escape
sleep 0.5
release="$E2E_WORK/release-clipboard"
e2e_probe hold-clipboard "$(winepath -w "$release")" >"$E2E_WORK/holder.out" &
holder=$!
e2e_wait_for "the clipboard is held" grep -q holding "$E2E_WORK/holder.out"
second=$(capture_with_hotkey "$E2E_WORK/plain.png")
sleep 1
not e2e_probe dialog-text Vistrel || fail "an error box appeared: $(e2e_probe dialog-text Vistrel)"
touch "$release"
wait "$holder" || fail "the holder did not end cleanly"
e2e_probe clipboard-dib "$(winepath -w "$E2E_WORK/clipboard2.bmp")" || fail "no DIB on the clipboard"
$compare "$first" "$E2E_WORK/clipboard2.bmp" || fail "the clipboard lost the earlier capture"
not $compare "$second" "$E2E_WORK/clipboard2.bmp" >/dev/null || fail "the two captures cannot be told apart"

echo "-- a paste after Vistrel has closed"
third=$(capture_with_hotkey "$E2E_WORK/third.png")
e2e_probe close "$VISTREL_WINDOW"
e2e_wait_exit
e2e_check "exit code after the window is closed" "0" "$VISTREL_EXIT_CODE"
e2e_probe clipboard-dib "$(winepath -w "$E2E_WORK/clipboard3.bmp")" || fail "no DIB on the clipboard after exit"
$compare "$third" "$E2E_WORK/clipboard3.bmp" || fail "the clipboard lost the last capture when Vistrel closed"

echo "PASS: captures on the clipboard at ${depth}-bit depth"
