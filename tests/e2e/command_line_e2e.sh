#!/usr/bin/env bash
# The real Vistrel.exe's command line under Wine: --help shows the usage in
# a box and exits 0; a wrong command line shows a box saying what is wrong
# and exits 2, with no main window (a --dir folder with a stray quote or one
# that cannot be made among them); --dir with a folder of non-ASCII name
# that does not exist yet, --format png and --hotkey Ctrl+Shift+F2 put a PNG
# capture there on that combination (Ctrl+F1 left free), named
# after the executable and the tick, that matches an independent screenshot.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

e2e_setup 24 96

# run_with_box WHAT CODE TEXT... -- ARGS...: Vistrel.exe with ARGS shows one
# box captioned Vistrel holding every TEXT; Enter closes it and the program
# ends with CODE, having opened no main window. With "--typed LINE" for ARGS,
# LINE is its command line as a user types it: Wine would quote each of ARGS
# the way the system reads them back, and some mistakes need the text itself.
run_with_box() {
  local what=$1 code=$2 texts=() text
  shift 2
  while [ "$1" != "--" ]; do texts+=("$1"); shift; done
  shift
  echo "-- $what"
  if [ "$1" == "--typed" ]; then
    (cd "$E2E_WORK" && exec wine probe.exe run "Vistrel.exe $2" >/dev/null 2>&1) &
  else
    (cd "$E2E_WORK" && exec wine Vistrel.exe "$@" >/dev/null 2>&1) &
  fi
  VISTREL_PID=$!
  e2e_read_box "$what"
  for text in "${texts[@]}"; do
    if grep -qF -- "$text" <<<"$E2E_BOX"; then echo "ok: $what: says \"$text\""; else
      echo "FAIL: $what: the box does not say \"$text\":"
      echo "$E2E_BOX" | sed 's/^/    /'
      E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
  done
  e2e_check "$what: no main window" "0" "$(e2e_probe count-windows TForm1)"
  xdotool key Return
  e2e_wait_exit
  e2e_check "$what: exit code" "$code" "$VISTREL_EXIT_CODE"
  e2e_wait_for "the box has closed" e2e_no_box
}

run_with_box "--help" 0 "Usage: Vistrel.exe [--dir DIR] [--format bmp|png] [--hotkey COMBO]" \
  "--format bmp|png   the captures' file format (bmp unless given)" \
  "for example Vistrel123456.bmp" "Without --dir they go beside the executable." -- --help
run_with_box "an unknown option" 2 "unknown option '--bogus'" "Try 'Vistrel.exe --help'." -- --bogus
run_with_box "an unknown format" 2 "unknown format 'gif' (bmp or png)" -- --format gif
run_with_box "--dir without a folder" 2 "--dir needs a folder" -- --format png --dir
run_with_box "an argument" 2 "unexpected argument '写真'" -- 写真
# A backslash before the closing quote keeps the quote: --dir "C:\My Shots\"
# arrives as C:\My Shots".
run_with_box "--dir with a trailing backslash before its quote" 2 \
  "the folder of --dir has a '\"' in it" "leave it out" "Try 'Vistrel.exe --help'." -- \
  --typed '--dir "C:\My Shots\"'
run_with_box "--dir that cannot be made" 2 "the folder of --dir cannot be made: probe.exe\\shots" -- \
  --dir 'probe.exe\shots'

echo "-- --dir to a new folder of non-ASCII name, --format png, --hotkey Ctrl+Shift+F2"
folder="$E2E_WORK/キャプチャ 写真/новая"
(cd "$E2E_WORK" && exec wine Vistrel.exe --format png --dir "キャプチャ 写真\\новая" --hotkey Ctrl+Shift+F2 \
  >/dev/null 2>&1) &
VISTREL_PID=$!
e2e_await_main_window
[ -d "$folder" ] && echo "ok: the folder is made at start" || {
  echo "FAIL: $folder was not made at start"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}
xdotool mousemove 1020 760
sleep 1
rect=$(e2e_probe window-info "$VISTREL_WINDOW" | sed -n 's/^rect=//p')
import -window root "$E2E_WORK/still.png"
e2e_check "Ctrl+F1 is free with another --hotkey" free "$(e2e_probe try-register ctrl 0x70)"
xdotool key ctrl+shift+F2
e2e_wait_for "a PNG capture appears in the folder" sh -c "ls \"$folder\"/*.png"
file=$(ls "$folder"/*.png)
[[ $(basename "$file") =~ ^Vistrel[0-9]+\.png$ ]] && echo "ok: named Vistrel<tick>.png" || {
  echo "FAIL: capture named $(basename "$file")"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}
e2e_check "no BMP beside it or the exe" "" "$(ls "$folder"/*.bmp "$E2E_WORK"/*.bmp 2>/dev/null || true)"
/usr/bin/python3 "$here/capture/compare_capture.py" "$file" "$E2E_WORK/still.png" 24 "$rect" \
  || { echo "FAIL: the PNG capture differs from the screenshot"; E2E_FAILURES=$((E2E_FAILURES + 1)); }

e2e_finish
