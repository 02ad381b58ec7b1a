#!/usr/bin/env bash
# Hotkey-to-file of Vistrel.exe under Wine against a bare resident reference
# (bench/win32/reference_capturer.cpp), in one run: a private Xvfb of the
# given size at 24 bits with a Wine virtual desktop filling it, notepad
# maximised in front, both programs resident with their own hotkeys, pressed
# in turn through XTest until each new file stands. Prints the medians, their
# ratio and both programs' peak memory. With png, Vistrel.exe writes PNG
# files (--format png); the reference always writes its BMP.
#
# Usage: bench/win32_hotkey_to_file.sh [WIDTHxHEIGHT] [ROUNDS] [bmp|png]
#        (after: cmake --build --preset windows; VISTREL_BUILD names another
#        build tree than build/windows; VISTREL_BENCH_NOTEPAD=WIDTHxHEIGHT
#        opens notepad at that size at (100, 80) instead of maximised, so a
#        capture keeps a part of the screen)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-1920x1080}
rounds=${2:-30}
format=${3:-bmp}
build=${VISTREL_BUILD:-$root/build/windows}
for program in Vistrel.exe bench/win32/vistrel_win32_reference.exe; do
  [ -f "$build/$program" ] || { echo "build first: $build/$program is missing" >&2; exit 1; }
done
source "$root/scripts/wine-env.sh"
trap vistrel_env_stop EXIT

# The server picks a free display itself and writes its number: no race with
# other servers starting at the same time.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
VISTREL_XVFB_PID=$!
for _ in $(seq 1 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$displayfile")"
rm -f "$displayfile"

vistrel_new_prefix
reg=$(mktemp --suffix=.reg)
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="%s"\r\n' "$size" >"$reg"
notepad=${VISTREL_BENCH_NOTEPAD:-}
if [ -n "$notepad" ]; then
  # Where Wine's notepad keeps its window between runs.
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Notepad]\r\n"iWindowPosX"=dword:%08x\r\n"iWindowPosY"=dword:%08x\r\n"iWindowPosDX"=dword:%08x\r\n"iWindowPosDY"=dword:%08x\r\n' \
    100 80 "${notepad%x*}" "${notepad#*x}" >>"$reg"
fi
wine regedit /S "$reg" >/dev/null 2>&1
rm -f "$reg"
wineserver -w

app="$VISTREL_PREFIX_DIR/app"
reference="$VISTREL_PREFIX_DIR/reference"
mkdir -p "$app" "$reference"
cp "$build/Vistrel.exe" "$app/"
cp "$build/bench/win32/vistrel_win32_reference.exe" "$reference/"
(cd "$app" && exec wine Vistrel.exe --format "$format" >/dev/null 2>&1) &
(cd "$reference" && exec wine vistrel_win32_reference.exe "$(winepath -w "$reference")" >/dev/null 2>&1) &
for _ in $(seq 1 300); do [ -e "$reference/ready" ] && break; sleep 0.1; done
[ -e "$reference/ready" ] || { echo "the reference did not start" >&2; exit 1; }
sleep 3
# notepad in front: maximised, so Vistrel captures a screen-sized window,
# unless a size was given.
if [ -n "$notepad" ]; then
  (cd "$app" && exec wine start notepad.exe >/dev/null 2>&1)
else
  (cd "$app" && exec wine start /max notepad.exe >/dev/null 2>&1)
fi
sleep 3

pid_of() { pgrep -f "$1" | head -1; }
/usr/bin/python3 "$root/bench/win32/hotkey_driver.py" "$rounds" \
  "$app" "$(pid_of 'Vistrel.exe')" "$reference" "$(pid_of 'vistrel_win32_reference.exe')"
echo "last files: $(ls -S "$app"/*."$format" | head -1 | xargs stat -c '%n %s' | sed "s|$app/||")," \
  "$(ls -S "$reference"/*.bmp | head -1 | xargs stat -c '%n %s' | sed "s|$reference/||")"
